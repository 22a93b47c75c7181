/* Splitting delimited lists of names.  */

#include "vornsupport/vorn_vecs.h"

#include <cstring>

/* Append the fields of STR between DELIMITER characters to VECP.  */

static void
delim_string_to_char_ptr_vec_append
  (std::vector<vorn::unique_xmalloc_ptr<char>> *vecp, const char *str,
   char delimiter)
{
  do
    {
      size_t this_len;
      const char *next_field;

      next_field = strchr (str, delimiter);
      if (next_field == NULL)
	this_len = strlen (str);
      else
	{
	  this_len = next_field - str;
	  next_field++;
	}

      vecp->push_back (make_unique_xstrndup (str, this_len));

      str = next_field;
    }
  while (str != NULL);
}

std::vector<vorn::unique_xmalloc_ptr<char>>
delim_string_to_char_ptr_vec (const char *str, char delimiter)
{
  std::vector<vorn::unique_xmalloc_ptr<char>> retval;

  delim_string_to_char_ptr_vec_append (&retval, str, delimiter);
  return retval;
}

void
dirnames_to_char_ptr_vec_append
  (std::vector<vorn::unique_xmalloc_ptr<char>> *vecp, const char *dirnames)
{
  delim_string_to_char_ptr_vec_append (vecp, dirnames, ':');
}

std::vector<vorn::unique_xmalloc_ptr<char>>
dirnames_to_char_ptr_vec (const char *dirnames)
{
  std::vector<vorn::unique_xmalloc_ptr<char>> retval;

  dirnames_to_char_ptr_vec_append (&retval, dirnames);
  return retval;
}
