/* Comparing lookup names with symbol names.  */

#include "vornsupport/symbol-name-compare.h"

#include <algorithm>
#include <cstring>

bool (*symbol_names_case_sensitive_hook) ();

/* Character classes of the C locale.  */

static bool
is_space (char c)
{
  return (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f'
	  || c == '\r');
}

static bool
valid_identifier_name_char (char c)
{
  return ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
	  || (c >= '0' && c <= '9') || c == '_');
}

static char
to_lower (char c)
{
  return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

#define CP_OPERATOR_STR "operator"
#define CP_OPERATOR_LEN 8

bool
skip_abi_tag (const char **name)
{
  const char *p = *name;

  if (strncmp (p, "[abi:", 5) != 0)
    return false;

  p += 5;
  while (valid_identifier_name_char (*p))
    p++;

  if (*p != ']')
    return false;

  *name = p + 1;
  return true;
}

const char *
cp_skip_operator_token (const char *token, const char *end)
{
  static const char *const ops[] =
    {
      "[", "]", "~", ",",
      "-=", "--", "->", "-",
      "+=", "++", "+",
      "*=", "*",
      "/=", "/",
      "%=", "%",
      "|=", "||", "|",
      "&=", "&&", "&",
      "^=", "^",
      "!=", "!",
      "<<=", "<=", "<<", "<",
      ">>=", ">=", ">>", ">",
      "==", "=",
    };

  const char *p = token;

  if (p == end)
    return end;

  if (is_space (*p) || *p == '(')
    return p;

  if (valid_identifier_name_char (*p))
    {
      while (p != end && valid_identifier_name_char (*p))
	p++;
      return p;
    }

  for (const char *op : ops)
    {
      size_t oplen = strlen (op);
      /* A token cut off by END still matches.  */
      size_t lencmp = std::min<size_t> (oplen, end - p);

      if (strncmp (p, op, lencmp) == 0)
	return p + lencmp;
    }

  return p + 1;
}

/* Whether STRING, inside the name that starts at START, is the word
   "operator" not followed by an identifier character.  */

static bool
cp_is_operator (const char *string, const char *start)
{
  return ((string == start
	   || !valid_identifier_name_char (string[-1]))
	  && strncmp (string, CP_OPERATOR_STR, CP_OPERATOR_LEN) == 0
	  && !valid_identifier_name_char (string[CP_OPERATOR_LEN]));
}

/* The first '>' of S at nesting depth 0, counting parentheses and angle
   brackets and skipping quoted text; null when there is none.  */

static const char *
find_toplevel_close_angle (const char *s)
{
  char quoted = 0;
  int depth = 0;

  for (const char *scan = s; *scan != '\0'; scan++)
    {
      if (quoted)
	{
	  if (*scan == quoted)
	    quoted = 0;
	  else if (*scan == '\\' && scan[1] != '\0')
	    scan++;
	}
      else if (*scan == '>' && depth == 0)
	return scan;
      else if (*scan == '"' || *scan == '\'')
	quoted = *scan;
      else if (*scan == '(' || *scan == '<')
	depth++;
      else if ((*scan == ')' || *scan == '>') && depth > 0)
	depth--;
    }

  return nullptr;
}

int
strncmp_iw_with_mode (const char *string1, const char *string2,
		      size_t string2_len, strncmp_iw_mode mode,
		      const strncmp_iw_rules &rules,
		      mark_ignored_range_ftype mark_ignored,
		      bool ignore_template_params)
{
  const char *string1_start = string1;
  const char *end_str2 = string2 + string2_len;
  bool skip_spaces = true;

  /* STRING2 need not be NUL-terminated: its character at END_STR2 reads as
     a NUL.  */
  auto at2 = [&] () { return string2 < end_str2 ? *string2 : '\0'; };
  auto skip_ws = [&] ()
    {
      while (is_space (*string1))
	string1++;
      while (string2 < end_str2 && is_space (*string2))
	string2++;
    };

  while (1)
    {
      if (skip_spaces
	  || (is_space (*string1) && !valid_identifier_name_char (at2 ()))
	  || (is_space (at2 ()) && !valid_identifier_name_char (*string1)))
	{
	  skip_ws ();
	  skip_spaces = false;
	}

      /* ABI tags the lookup name leaves out.  */
      if (string2 == end_str2
	  || (at2 () != '[' && !valid_identifier_name_char (at2 ())))
	{
	  const char *abi_start = string1;

	  while (*string1 == '[' && skip_abi_tag (&string1))
	    ;

	  if (mark_ignored != nullptr && abi_start != string1)
	    mark_ignored (abi_start, string1);

	  while (is_space (*string1))
	    string1++;
	}

      /* Template arguments the lookup name leaves out.  */
      if (rules.cplus && ignore_template_params
	  && *string1 == '<' && at2 () != '<')
	{
	  const char *template_start = string1;
	  const char *close = find_toplevel_close_angle (string1 + 1);

	  if (close != nullptr)
	    {
	      string1 = close + 1;

	      /* "A<B<int> >": the blank-separated '>' closes an outer
		 list, which the lookup name has.  */
	      const char *p = string1;
	      while (is_space (*p))
		p++;
	      if (*p == '>')
		string1 = p;

	      /* A lookup name that simply ended does not ignore the
		 arguments.  */
	      if (at2 () != '\0' && mark_ignored != nullptr)
		mark_ignored (template_start, string1);
	    }
	}

      if (*string1 == '\0' || string2 == end_str2)
	break;

      /* The scope operator.  */
      if (rules.colon_scopes && string1[0] == ':' && string1[1] == ':')
	{
	  if (at2 () != ':')
	    return 1;

	  string1++;
	  string2++;

	  if (string2 == end_str2)
	    break;

	  if (*string2 != ':')
	    return 1;

	  string1++;
	  string2++;

	  skip_ws ();
	  skip_spaces = false;
	  continue;
	}

      /* C++ operator names.  */
      if (rules.cplus && *string1 == 'o'
	  && cp_is_operator (string1, string1_start))
	{
	  size_t cmplen = std::min<size_t> (CP_OPERATOR_LEN,
					    end_str2 - string2);
	  if (strncmp (string1, string2, cmplen) != 0)
	    return 1;

	  string1 += cmplen;
	  string2 += cmplen;

	  if (string2 != end_str2)
	    {
	      /* "operatorx" is another name.  */
	      if (valid_identifier_name_char (*string2))
		return 1;

	      skip_ws ();
	    }

	  /* The call operator: its "(" is not a parameter list.  */
	  if (*string1 == '(')
	    {
	      if (string2 == end_str2)
		return mode == strncmp_iw_mode::NORMAL ? 0 : 1;

	      if (*string2 != '(')
		return 1;

	      string1++;
	      string2++;
	    }

	  while (1)
	    {
	      skip_ws ();

	      const char *end_str1 = string1 + strlen (string1);
	      const char *p1 = cp_skip_operator_token (string1, end_str1);
	      const char *p2 = cp_skip_operator_token (string2, end_str2);

	      cmplen = std::min (p1 - string1, p2 - string2);
	      if (p2 == end_str2)
		{
		  /* A partial token in the lookup name matches.  */
		  if (strncmp (string1, string2, cmplen) != 0)
		    return 1;
		}
	      else
		{
		  if (p1 - string1 != p2 - string2)
		    return 1;
		  if (strncmp (string1, string2, cmplen) != 0)
		    return 1;
		}

	      string1 += cmplen;
	      string2 += cmplen;

	      if (*string1 == '\0' || string2 == end_str2)
		break;
	      if (*string1 == '(' || *string2 == '(')
		break;

	      skip_ws ();
	      if (*string1 == '<' || at2 () == '<')
		break;
	    }

	  skip_spaces = false;
	  continue;
	}

      if (rules.case_sensitive)
	{
	  if (*string1 != *string2)
	    return 1;
	}
      else if (to_lower (*string1) != to_lower (*string2))
	return 1;

      /* After punctuation, blanks cannot matter.  */
      if (!is_space (*string1) && !valid_identifier_name_char (*string1))
	skip_spaces = true;

      string1++;
      string2++;
    }

  if (string2 != end_str2)
    return 1;

  if (mode == strncmp_iw_mode::MATCH_PARAMS)
    return (*string1 != '\0' && *string1 != '(');

  /* Tags further on, for example in a parameter, are not part of what
     the lookup matched.  */
  if (mark_ignored != nullptr)
    {
      while ((string1 = strstr (string1, "[abi:")) != nullptr)
	{
	  const char *abi_start = string1;

	  while (skip_abi_tag (&string1) && *string1 == '[')
	    ;

	  if (abi_start != string1)
	    mark_ignored (abi_start, string1);
	  else
	    {
	      /* Not a complete tag: search on after it.  */
	      string1++;
	    }
	}
    }

  return 0;
}

/* The rules of the minimal language, with the current case setting.  */

static strncmp_iw_rules
minimal_rules ()
{
  strncmp_iw_rules rules;
  rules.case_sensitive = (symbol_names_case_sensitive_hook == nullptr
			  || symbol_names_case_sensitive_hook ());
  return rules;
}

int
strncmp_iw (const char *string1, const char *string2, size_t string2_len)
{
  return strncmp_iw_with_mode (string1, string2, string2_len,
			       strncmp_iw_mode::NORMAL, minimal_rules ());
}

int
strcmp_iw (const char *string1, const char *string2)
{
  return strncmp_iw_with_mode (string1, string2, strlen (string2),
			       strncmp_iw_mode::MATCH_PARAMS, minimal_rules ());
}

int
strcmp_iw_ordered (const char *string1, const char *string2)
{
  const char *saved_string1 = string1, *saved_string2 = string2;
  bool case_pass_sensitive = false;

  for (;;)
    {
      /* Valid only while neither name is at its end.  */
      char c1 = 'X', c2 = 'X';

      while (*string1 != '\0' && *string2 != '\0')
	{
	  while (is_space (*string1))
	    string1++;
	  while (is_space (*string2))
	    string2++;

	  if (case_pass_sensitive)
	    {
	      c1 = *string1;
	      c2 = *string2;
	    }
	  else
	    {
	      c1 = to_lower (*string1);
	      c2 = to_lower (*string2);
	    }
	  if (c1 != c2)
	    break;

	  if (*string1 != '\0')
	    {
	      string1++;
	      string2++;
	    }
	}

      switch (*string1)
	{
	case '\0':
	  if (*string2 == '\0')
	    break;
	  else
	    return -1;
	case '(':
	  if (*string2 == '\0')
	    return 1;
	  else
	    return -1;
	default:
	  if (*string2 == '\0' || *string2 == '(')
	    return 1;
	  else if (c1 > c2)
	    return 1;
	  else if (c1 < c2)
	    return -1;
	  break;
	}

      if (case_pass_sensitive)
	return 0;

      /* Equal without case: order by case.  */
      case_pass_sensitive = true;
      string1 = saved_string1;
      string2 = saved_string2;
    }
}
