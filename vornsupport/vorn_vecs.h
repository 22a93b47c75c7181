/* Splitting delimited lists of names.  */

#ifndef VORNSUPPORT_VORN_VECS_H
#define VORNSUPPORT_VORN_VECS_H

#include <vector>

#include "vornsupport/vorn_unique_ptr.h"

/* The fields of STR between DELIMITER characters, empty ones included.  */
extern std::vector<vorn::unique_xmalloc_ptr<char>>
  delim_string_to_char_ptr_vec (const char *str, char delimiter);

/* The same with ":" as delimiter, appended to VECP or returned.  */
extern void dirnames_to_char_ptr_vec_append
  (std::vector<vorn::unique_xmalloc_ptr<char>> *vecp, const char *dirnames);
extern std::vector<vorn::unique_xmalloc_ptr<char>>
  dirnames_to_char_ptr_vec (const char *dirnames);

#endif /* VORNSUPPORT_VORN_VECS_H */
