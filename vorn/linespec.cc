// Resolving line specifications to source positions: function names,
// FILE:LINE, LINE and addresses.

#include "vorn/defs.h"
#include "vorn/linespec.h"

#include "vorn/block.h"
#include "vorn/blockframe.h"
#include "vorn/frame.h"
#include "vorn/language.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/source.h"
#include "vorn/symtab.h"
#include "vornsupport/common-exceptions.h"

/* The positions of a function named NAME.  */

static std::vector<symtab_and_line>
function_sals (const char *name, int flags)
{
  std::vector<symtab_and_line> result;
  struct block_symbol bsym = lookup_symbol (name, nullptr, VAR_DOMAIN,
					    nullptr);
  if (bsym.symbol != nullptr && bsym.symbol->aclass () == LOC_BLOCK)
    {
      symtab_and_line sal
	= find_function_start_sal (bsym.symbol,
				   (flags & DECODE_LINE_FUNFIRSTLINE) != 0);
      sal.symbol = bsym.symbol;
      result.push_back (sal);
      return result;
    }

  bound_minimal_symbol msym = lookup_bound_minimal_symbol (name);
  if (msym.minsym != nullptr)
    {
      symtab_and_line sal
	= find_function_start_sal (msym.value_address (),
				   msym.obj_section (),
				   (flags & DECODE_LINE_FUNFIRSTLINE) != 0);
      sal.msymbol = msym.minsym;
      sal.objfile = msym.objfile;
      result.push_back (sal);
    }
  return result;
}

/* The positions of LINE in the symtabs named FILE (all when null).  */

static std::vector<symtab_and_line>
line_sals (const char *file, struct symtab *default_symtab, int line)
{
  std::vector<symtab_and_line> result;
  auto add = [&] (symtab *s)
    {
      int index;
      bool exact;
      struct symtab *best = find_line_symtab (s, line, &index, &exact);
      if (best == nullptr)
	return true;
      CORE_ADDR pc;
      if (!find_line_pc (best, line, &pc))
	return true;
      symtab_and_line sal = find_pc_line (pc, 0);
      sal.pc = pc;
      sal.explicit_line = true;
      sal.pspace = current_program_space;
      sal.symbol = find_pc_function (pc);
      if (sal.line == 0)
	sal.line = line;
      for (const symtab_and_line &other : result)
	if (other.pc == sal.pc)
	  return true;
      result.push_back (sal);
      return true;
    };

  if (file != nullptr)
    iterate_over_symtabs (file, add);
  else if (default_symtab != nullptr)
    add (default_symtab);
  return result;
}

static std::vector<symtab_and_line>
decode_linespec_text (const char *text, int flags,
		      struct symtab *default_symtab, int default_line)
{
  if (!have_full_symbols () && !have_partial_symbols ()
      && !have_minimal_symbols ())
    throw_error (NOT_FOUND_ERROR,
		 _("No symbol table is loaded.  Use the \"file\" command."));

  std::string spec = text;
  size_t colon = spec.rfind (':');
  if (colon != std::string::npos && colon > 0 && spec[colon - 1] != ':')
    {
      std::string file = spec.substr (0, colon);
      std::string rest = spec.substr (colon + 1);
      if (lookup_symtab (file.c_str ()) == nullptr)
	throw_error (NOT_FOUND_ERROR, _("No source file named %s."),
		     file.c_str ());
      if (!rest.empty () && isdigit ((unsigned char) rest[0]))
	return line_sals (file.c_str (), nullptr, atoi (rest.c_str ()));
      std::vector<symtab_and_line> sals
	= function_sals (rest.c_str (), flags);
      if (sals.empty ())
	throw_error (NOT_FOUND_ERROR,
		     _("Function \"%s\" not defined in \"%s\"."),
		     rest.c_str (), file.c_str ());
      return sals;
    }

  if (isdigit ((unsigned char) spec[0]))
    {
      if (default_symtab == nullptr)
	{
	  symtab_and_line cursal = get_current_source_symtab_and_line ();
	  default_symtab = cursal.symtab;
	}
      return line_sals (nullptr, default_symtab, atoi (spec.c_str ()));
    }

  std::vector<symtab_and_line> sals = function_sals (spec.c_str (), flags);
  if (sals.empty ())
    throw_error (NOT_FOUND_ERROR, _("Function \"%s\" not defined."),
		 spec.c_str ());
  return sals;
}

std::vector<symtab_and_line>
decode_line_1 (const location_spec *locspec, int flags,
	       struct program_space *search_pspace,
	       struct symtab *default_symtab, int default_line)
{
  std::vector<symtab_and_line> sals;
  switch (locspec->type ())
    {
    case ADDRESS_LOCATION_SPEC:
      {
	CORE_ADDR addr = as_address_location_spec (locspec)->address;
	symtab_and_line sal = find_pc_line (addr, 0);
	sal.pc = addr;
	sal.explicit_pc = true;
	sal.pspace = current_program_space;
	sals.push_back (sal);
      }
      break;
    case EXPLICIT_LOCATION_SPEC:
      sals = decode_linespec_text
	(as_explicit_location_spec (locspec)->to_linespec ().c_str (), flags,
	 default_symtab, default_line);
      break;
    case LINESPEC_LOCATION_SPEC:
      {
	const char *text = locspec->to_string ();
	if (text == nullptr)
	  error (_("Empty line specification."));
	sals = decode_linespec_text (text, flags, default_symtab,
				     default_line);
      }
      break;
    default:
      error (_("'%s' is not a probe linespec"), locspec->to_string ());
    }
  for (symtab_and_line &sal : sals)
    if (sal.pspace == nullptr)
      sal.pspace = current_program_space;
  return sals;
}

void
decode_line_full (location_spec *locspec, int flags,
		  struct program_space *search_pspace,
		  struct symtab *default_symtab, int default_line,
		  struct linespec_result *canonical, const char *select_mode,
		  const char *filter)
{
  vorn_assert (canonical != nullptr);
  std::vector<symtab_and_line> sals
    = decode_line_1 (locspec, flags, search_pspace, default_symtab,
		     default_line);
  canonical->locspec = locspec->clone ();
  linespec_sals lsal;
  const char *text = locspec->to_string ();
  if (text != nullptr)
    lsal.canonical = make_unique_xstrdup (text);
  lsal.sals = std::move (sals);
  canonical->lsals.push_back (std::move (lsal));
}

std::vector<symtab_and_line>
decode_line_with_current_source (const char *string, int flags)
{
  if (string == nullptr)
    error (_("Empty line specification."));

  symtab_and_line cursal = get_current_source_symtab_and_line ();
  location_spec_up locspec = string_to_location_spec (&string,
						      current_language);
  std::vector<symtab_and_line> sals
    = decode_line_1 (locspec.get (), flags, nullptr, cursal.symtab,
		     cursal.line);
  if (*string != '\0')
    error (_("Junk at end of line specification: %s"), string);
  return sals;
}

std::vector<symtab_and_line>
decode_line_with_last_displayed (const char *string, int flags)
{
  if (string == nullptr)
    error (_("Empty line specification."));

  location_spec_up locspec = string_to_location_spec (&string,
						      current_language);
  std::vector<symtab_and_line> sals
    = (last_displayed_sal_is_valid ()
       ? decode_line_1 (locspec.get (), flags, nullptr,
			get_last_displayed_symtab (),
			get_last_displayed_line ())
       : decode_line_1 (locspec.get (), flags, nullptr, nullptr, 0));
  if (*string != '\0')
    error (_("Junk at end of line specification: %s"), string);
  return sals;
}
