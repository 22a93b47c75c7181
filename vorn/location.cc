// Location specifications: their kinds, texts and parsing from command
// arguments.

#include "vorn/defs.h"
#include "vorn/location.h"

#include <cctype>

#include "vorn/expression.h"
#include "vorn/parse.h"
#include "vorn/value.h"
#include "vornsupport/print-utils.h"

/* Whether P starts one of the words that end a linespec.  */

static bool
linespec_keyword_at (const char *p)
{
  static const char *const keywords[]
    = { "if", "thread", "task", "-force-condition" };
  for (const char *kw : keywords)
    {
      size_t len = strlen (kw);
      if (strncmp (p, kw, len) == 0
	  && (p[len] == '\0' || isspace ((unsigned char) p[len])))
	return true;
    }
  return false;
}

linespec_location_spec::linespec_location_spec
  (const char **linespec, symbol_name_match_type match_type_)
  : location_spec (LINESPEC_LOCATION_SPEC), match_type (match_type_)
{
  if (*linespec == nullptr)
    return;

  const char *orig = *linespec;
  const char *p = orig;
  while (*p != '\0' && *p != ',')
    {
      if (isspace ((unsigned char) *p))
	{
	  const char *q = skip_spaces (p);
	  if (*q == '\0' || linespec_keyword_at (q))
	    break;
	  p = q;
	  continue;
	}
      p++;
    }
  const char *end = p;
  while (end > orig && isspace ((unsigned char) end[-1]))
    end--;
  if (end > orig)
    spec_string = make_unique_xstrndup (orig, end - orig);
  *linespec = skip_spaces (p);
}

linespec_location_spec::linespec_location_spec
  (const linespec_location_spec &other)
  : location_spec (other), match_type (other.match_type),
    spec_string (other.spec_string != nullptr
		 ? make_unique_xstrdup (other.spec_string.get ()) : nullptr)
{
}

location_spec_up
linespec_location_spec::clone () const
{
  return location_spec_up (new linespec_location_spec (*this));
}

std::string
linespec_location_spec::compute_string () const
{
  if (spec_string == nullptr)
    return {};
  if (match_type == symbol_name_match_type::FULL)
    return std::string ("-qualified ") + spec_string.get ();
  return spec_string.get ();
}

address_location_spec::address_location_spec (CORE_ADDR addr,
					      const char *addr_string,
					      int addr_string_len)
  : location_spec (ADDRESS_LOCATION_SPEC), address (addr)
{
  if (addr_string != nullptr)
    m_as_string = std::string (addr_string, addr_string_len);
}

location_spec_up
address_location_spec::clone () const
{
  return location_spec_up (new address_location_spec (*this));
}

std::string
address_location_spec::compute_string () const
{
  return std::string ("*") + hex_string_custom (address, 16);
}

explicit_location_spec::explicit_location_spec ()
  : location_spec (EXPLICIT_LOCATION_SPEC)
{
}

explicit_location_spec::explicit_location_spec (const char *function_name_)
  : location_spec (EXPLICIT_LOCATION_SPEC),
    function_name (make_unique_xstrdup (function_name_))
{
}

static vorn::unique_xmalloc_ptr<char>
maybe_xstrdup (const vorn::unique_xmalloc_ptr<char> &s)
{
  return s != nullptr ? make_unique_xstrdup (s.get ()) : nullptr;
}

explicit_location_spec::explicit_location_spec
  (const explicit_location_spec &other)
  : location_spec (other),
    source_filename (maybe_xstrdup (other.source_filename)),
    function_name (maybe_xstrdup (other.function_name)),
    func_name_match_type (other.func_name_match_type),
    label_name (maybe_xstrdup (other.label_name)),
    line_offset (other.line_offset)
{
}

location_spec_up
explicit_location_spec::clone () const
{
  return location_spec_up (new explicit_location_spec (*this));
}

bool
explicit_location_spec::empty_p () const
{
  return (source_filename == nullptr && function_name == nullptr
	  && label_name == nullptr
	  && line_offset.sign == LINE_OFFSET_UNKNOWN);
}

/* The explicit form (AS_LINESPEC false) or the linespec form.  */

static std::string
explicit_to_string_internal (bool as_linespec,
			     const explicit_location_spec *explicit_loc)
{
  std::string buf;
  char space = as_linespec ? ':' : ' ';
  bool need_space = false;

  if (explicit_loc->source_filename != nullptr)
    {
      if (!as_linespec)
	buf += "-source ";
      buf += explicit_loc->source_filename.get ();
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
      buf += explicit_loc->function_name.get ();
      need_space = true;
    }
  if (explicit_loc->label_name != nullptr)
    {
      if (need_space)
	buf += space;
      if (!as_linespec)
	buf += "-label ";
      buf += explicit_loc->label_name.get ();
      need_space = true;
    }
  if (explicit_loc->line_offset.sign != LINE_OFFSET_UNKNOWN)
    {
      if (need_space)
	buf += space;
      if (!as_linespec)
	buf += "-line ";
      const char *sign = (explicit_loc->line_offset.sign == LINE_OFFSET_PLUS
			  ? "+"
			  : (explicit_loc->line_offset.sign == LINE_OFFSET_MINUS
			     ? "-" : ""));
      buf += string_printf ("%s%d", sign, explicit_loc->line_offset.offset);
    }
  return buf;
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

probe_location_spec::probe_location_spec (std::string &&probe)
  : location_spec (PROBE_LOCATION_SPEC, std::move (probe))
{
}

location_spec_up
probe_location_spec::clone () const
{
  return location_spec_up (new probe_location_spec (*this));
}

std::string
probe_location_spec::compute_string () const
{
  return m_as_string;
}

const linespec_location_spec *
as_linespec_location_spec (const location_spec *locspec)
{
  vorn_assert (locspec->type () == LINESPEC_LOCATION_SPEC);
  return static_cast<const linespec_location_spec *> (locspec);
}

const address_location_spec *
as_address_location_spec (const location_spec *locspec)
{
  vorn_assert (locspec->type () == ADDRESS_LOCATION_SPEC);
  return static_cast<const address_location_spec *> (locspec);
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

const probe_location_spec *
as_probe_location_spec (const location_spec *locspec)
{
  vorn_assert (locspec->type () == PROBE_LOCATION_SPEC);
  return static_cast<const probe_location_spec *> (locspec);
}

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

location_spec_up
string_to_location_spec (const char **stringp,
			 const struct language_defn *language,
			 symbol_name_match_type match_type)
{
  const char *arg = *stringp != nullptr ? skip_spaces (*stringp) : nullptr;

  if (arg != nullptr
      && (startswith (arg, "-probe ") || startswith (arg, "-probe-stap ")
	  || startswith (arg, "-probe-dtrace ")))
    {
      const char *end = arg;
      while (*end != '\0' && !isspace ((unsigned char) *end))
	end++;
      end = skip_spaces (end);
      while (*end != '\0' && !isspace ((unsigned char) *end))
	end++;
      std::string text (arg, end - arg);
      *stringp = skip_spaces (end);
      return new_probe_location_spec (std::move (text));
    }

  if (arg != nullptr && *arg == '*')
    {
      const char *orig = arg;
      const char *exp = arg + 1;
      expression_up expr = parse_exp_1 (&exp, 0, nullptr, 1);
      CORE_ADDR addr = value_as_address (evaluate_expression (expr.get ()));
      const char *end = exp;
      while (end > orig && isspace ((unsigned char) end[-1]))
	end--;
      *stringp = skip_spaces (exp);
      return new_address_location_spec (addr, orig, end - orig);
    }

  return new_linespec_location_spec (stringp, match_type);
}
