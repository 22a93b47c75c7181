/* Reading numbers, number lists, ranges, words and flags from command
   arguments.  */

#include "vorn/defs.h"

#include "vorn/cli/cli-utils.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "vorn/utils.h"
#include "vorn/value.h"
#include "vornsupport/common-utils.h"

/* Whether VAL, a value-history entry, has an integer type.  */

static bool
history_value_is_integer (value *val)
{
  // check_typedef looks through typedefs, so an entry whose type is a typedef of an integer passes
  // too. Type codes other than TYPE_CODE_INT fail.
  return check_typedef (value_type (val))->code () == TYPE_CODE_INT;
}

/* The name of a convenience variable after the "$" at *P (letters,
   digits and "_"); *P moves past it.  */

static std::string
convenience_variable_name (const char **p)
{
  // *P must be at the "$" itself, because the first step skips one character without looking at
  // it. For "$foo-3" the name is "foo" and *P ends at the "-"; a lone "$" gives an empty name.
  const char *start = ++*p;
  while (isalnum ((unsigned char) **p) || **p == '_')
    ++*p;
  return std::string (start, *p - start);
}

// Works on a local copy of the position and stores it only at the end, so *PP still points at the
// start of the argument when an error is raised.
uint64_t
get_ulongest (const char **pp, int trailer)
{
  uint64_t retval = 0;
  const char *p = *pp;

  if (*p == '$')
    {
      // A null result means the text is no history reference. It is then read as a convenience
      // variable, which needs p to be still at the "$".
      value *val = value_from_history_ref (p, &p);

      if (val != nullptr)
	{
	  if (!history_value_is_integer (val))
	    error ("History value must have integer type.");
	  retval = value_as_long (val);
	}
      else
	{
	  std::string varname = convenience_variable_name (&p);
	  LONGEST longest;

	  if (!get_internalvar_integer (lookup_internalvar (varname.c_str ()),
					&longest))
	    error ("Convenience variable $%s does not have integer value.",
		   varname.c_str ());
	  retval = longest;
	}
    }
  else
    {
      const char *end = p;
      // Base 0 lets the prefix choose the radix, so "0x10" gives 16, while get_number_trailer
      // takes decimal digits alone.
      retval = strtoulst (p, &end, 0);
      if (p == end)
	error ("Expected integer at: %s", p);
      p = end;
    }

  if (!(isspace ((unsigned char) *p) || *p == '\0' || *p == trailer))
    error ("Trailing junk at: %s", p);

  // TRAILER is checked but not consumed: for "5,6" with a "," trailer, *PP ends at the ",".
  p = skip_spaces (p);
  *pp = p;
  return retval;
}

// Failure gives 0, which looks the same as a typed 0. *PP moves past the bad word even then, so a
// caller that loops over a list still gets forward.
int
get_number_trailer (const char **pp, int trailer)
{
  int retval = 0;
  const char *p = *pp;
  bool negative = false;

  // The sign is only remembered here and applied at the return, so that it works for "-$x" as well
  // as for "-5".
  if (*p == '-')
    {
      ++p;
      negative = true;
    }

  if (*p == '$')
    {
      value *val = value_from_history_ref (p, &p);

      if (val != nullptr)
	{
	  if (history_value_is_integer (val))
	    retval = (int) value_as_long (val);
	  else
	    {
	      vorn_printf ("History value must have integer type.\n");
	      retval = 0;
	    }
	}
      else
	{
	  std::string varname = convenience_variable_name (&p);
	  LONGEST longest;

	  if (get_internalvar_integer (lookup_internalvar (varname.c_str ()),
				       &longest))
	    retval = (int) longest;
	  else
	    {
	      vorn_printf ("Convenience variable must have integer value.\n");
	      retval = 0;
	    }
	}
    }
  else
    {
      const char *p1 = p;
      while (*p >= '0' && *p <= '9')
	++p;

      if (p == p1)
	{
	  /* No number here: skip the word; the caller reports 0.  */
	  while (*p != '\0' && !isspace ((unsigned char) *p))
	    ++p;
	  retval = 0;
	}
      else
	{
	  /* Saturate instead of overflowing.  */
	  long long value = 0;
	  for (const char *q = p1; q < p; ++q)
	    {
	      value = value * 10 + (*q - '0');
	      // "2147483648" passes INT_MAX at its last digit and gives 2147483647. Testing after each
	      // digit keeps value within long long, and p is already past the digits, so leaving early
	      // does not affect the position.
	      if (value > INT_MAX)
		{
		  value = INT_MAX;
		  break;
		}
	    }
	  retval = (int) value;
	}
    }

  // "12abc" ends up here with p at the "a": the result becomes 0 and the rest of the word is
  // skipped.
  if (!(isspace ((unsigned char) *p) || *p == '\0' || *p == trailer))
    {
      /* Trailing junk: the caller reports the 0.  */
      while (!(isspace ((unsigned char) *p) || *p == '\0' || *p == trailer))
	++p;
      retval = 0;
    }

  p = skip_spaces (p);
  *pp = p;
  return negative ? -retval : retval;
}

int
get_number (const char **pp)
{
  return get_number_trailer (pp, '\0');
}

int
get_number (char **pp)
{
  const char *p = *pp;
  int result = get_number_trailer (&p, '\0');
  *pp = const_cast<char *> (p);
  return result;
}

number_or_range_parser::number_or_range_parser (const char *string)
{
  init (string);
}

void
number_or_range_parser::init (const char *string)
{
  m_cur_tok = string;
  m_last_retval = 0;
  m_end_value = 0;
  m_end_ptr = nullptr;
  m_in_range = false;
}

// Outside a range this reads one number from the text and looks for a "-" after it. For "3-5" it
// returns 3 and keeps 5 as the end; the next two calls count up to 4 and 5 without reading text.
int
number_or_range_parser::get_number ()
{
  if (m_in_range)
    {
      /* The numbers of the range were read already; the text pointer
	 moves on only at the end of the range.  */
      if (++m_last_retval == m_end_value)
	{
	  m_cur_tok = m_end_ptr;
	  m_in_range = false;
	}
    }
  else if (*m_cur_tok != '-')
    {
      // The "-" trailer makes "3-5" stop after the 3 instead of counting as junk. Since the text
      // did not begin with "-", finding one at m_cur_tok afterwards means something was consumed,
      // so m_cur_tok[-1] below is inside the string.
      m_last_retval = get_number_trailer (&m_cur_tok, '-');

      /* A "-" after a blank and before a letter, another "-" or the end
	 starts an option word, not a range.  */
      if (m_cur_tok[0] == '-'
	  && !(isspace ((unsigned char) m_cur_tok[-1])
	       && (isalpha ((unsigned char) m_cur_tok[1])
		   || m_cur_tok[1] == '-'
		   || m_cur_tok[1] == '\0')))
	{
	  // "1-5", "1 -5" and "1 - 5" all come here, while "1 -q" does not. A missing end, as in "3-",
	  // reads as 0 and is reported as an inverted range.
	  m_end_ptr = skip_spaces (m_cur_tok + 1);
	  m_end_value = ::get_number (&m_end_ptr);
	  if (m_end_value < m_last_retval)
	    error ("inverted range");
	  else if (m_end_value == m_last_retval)
	    {
	      /* A range of one number.  */
	      m_cur_tok = m_end_ptr;
	    }
	  else
	    m_in_range = true;
	}
    }
  else
    {
      if (isdigit ((unsigned char) m_cur_tok[1]))
	error ("negative value");
      if (m_cur_tok[1] == '$')
	{
	  // The reader takes the "-" together with the variable, so a variable holding 4 gives -4 and
	  // is refused.
	  m_last_retval = ::get_number (&m_cur_tok);
	  if (m_last_retval < 0)
	    error ("negative value");
	}
    }
  return m_last_retval;
}

void
number_or_range_parser::setup_range (int start_value, int end_value,
				     const char *end_ptr)
{
  vorn_assert (start_value > 0);

  m_in_range = true;
  m_end_ptr = end_ptr;
  // One less than the start, because get_number increments before it returns: for 3..5 this is 2,
  // and the first call gives 3.
  m_last_retval = start_value - 1;
  m_end_value = end_value;
}

bool
number_or_range_parser::finished () const
{
  // A "-" before a digit or "$" counts as unfinished, so that get_number is called and can raise
  // its error. An option word such as "-q" ends the list and stays at cur_tok for the caller.
  return (m_cur_tok == nullptr || *m_cur_tok == '\0'
	  || (!m_in_range
	      && !(isdigit ((unsigned char) *m_cur_tok) || *m_cur_tok == '$')
	      && !(*m_cur_tok == '-'
		   && (isdigit ((unsigned char) m_cur_tok[1])
		       || m_cur_tok[1] == '$'))));
}

void
number_or_range_parser::skip_range ()
{
  vorn_assert (m_in_range);

  // m_cur_tok stayed at the "-" during the walk, so it has to jump to the text after the range's
  // end.
  m_cur_tok = m_end_ptr;
  m_in_range = false;
}

int
number_is_in_list (const char *list, int number)
{
  if (list == nullptr || *list == '\0')
    return 1;

  number_or_range_parser parser (list);

  // Catches a list whose first word is no number, which would otherwise skip the loop and look
  // like a list without NUMBER.
  if (parser.finished ())
    error ("Arguments must be numbers or '$' variables.");
  while (!parser.finished ())
    {
      int gotnum = parser.get_number ();

      /* 0 is what the number reader gives for a word it cannot read.  */
      if (gotnum == 0)
	error ("Arguments must be numbers or '$' variables.");
      if (gotnum == number)
	return 1;
    }
  return 0;
}

const char *
remove_trailing_whitespace (const char *start, const char *s)
{
  while (s > start && isspace ((unsigned char) s[-1]))
    --s;

  return s;
}

std::string
extract_arg (const char **arg)
{
  if (*arg == nullptr)
    return std::string ();

  *arg = skip_spaces (*arg);
  if (**arg == '\0')
    return std::string ();

  // The character at *ARG is known not to be white space, so the search for the word's end can
  // start one further on.
  const char *result = *arg;
  *arg = skip_to_space (*arg + 1);

  return std::string (result, *arg - result);
}

std::string
extract_arg (char **arg)
{
  const char *arg_const = *arg;
  // The const version does the work; the distance it moved is then added to *ARG, which avoids a
  // cast.
  std::string result = extract_arg (&arg_const);
  *arg += arg_const - *arg;
  return result;
}

bool
check_for_argument (const char **str, const char *arg, int arg_len)
{
  // The character after the match must end the word, so "-q" does not match "-quiet". It is read
  // only after ARG_LEN characters have matched.
  if (strncmp (*str, arg, arg_len) == 0
      && ((*str)[arg_len] == '\0' || isspace ((unsigned char) (*str)[arg_len])))
    {
      *str += arg_len;
      *str = skip_spaces (*str);
      return true;
    }
  return false;
}

void
report_unrecognized_option_error (const char *command, const char *args)
{
  std::string option = extract_arg (&args);

  error ("Unrecognized option '%s' to %s command.  Try \"help %s\".",
	 option.c_str (), command, command);
}

void
validate_flags_qcs (const char *which_command, qcs_flags *flags)
{
  if (flags->cont && flags->silent)
    error ("%s: -c and -s are mutually exclusive", which_command);
}

char *
info_print_args_help (const char *prefix, const char *entity_kind,
		      bool document_n_flag)
{
  return xstrprintf ("%sIf NAMEREGEXP is provided, only prints the %s whose "
		     "name\nmatches NAMEREGEXP.\nIf -t TYPEREGEXP is provided, "
		     "only prints the %s whose type\nmatches TYPEREGEXP.  Note "
		     "that the matching is done with the type\nprinted by the "
		     "'whatis' command.\nBy default, the command might produce "
		     "headers and/or messages indicating\nwhy no %s can be "
		     "printed.\nThe flag -q disables the production of these "
		     "headers and messages.%s",
		     prefix, entity_kind, entity_kind, entity_kind,
		     (document_n_flag
		      ? ("\nBy default, the command will include non-debug "
			 "symbols in the output;\nthese can be excluded using "
			 "the -n flag.")
		      : ""));
}

std::string
make_ranges_from_sorted_vector (std::vector<int> numbers, bool want_brackets)
{
  vorn_assert (std::is_sorted (numbers.begin (), numbers.end ()));

  // Duplicates must go first, since a repeated number would break a run. {1,2,2,3,5} becomes
  // {1,2,3,5} and then "1-3 5".
  numbers.erase (std::unique (numbers.begin (), numbers.end ()),
		 numbers.end ());

  std::string result;
  size_t i = 0;
  while (i < numbers.size ())
    {
      size_t j = i;
      // The sum is done in long long because numbers[j] + 1 would overflow an int at INT_MAX.
      while (j + 1 < numbers.size ()
	     && (long long) numbers[j + 1] == (long long) numbers[j] + 1)
	j++;

      if (!result.empty ())
	result += ' ';
      result += std::to_string (numbers[i]);
      if (j != i)
	{
	  result += '-';
	  result += std::to_string (numbers[j]);
	}
      i = j + 1;
    }

  // Counts distinct numbers, not runs: {1,2} gives "[1-2]", but {4,4} gives "4".
  if (want_brackets && numbers.size () > 1)
    result = "[" + result + "]";

  return result;
}
