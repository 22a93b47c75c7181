/* The host's file-name comparisons and hashes (POSIX rules: byte-wise and
   case-sensitive), from libiberty, which installs no header for them.  */

#ifndef VORNSUPPORT_FILENAMES_H
#define VORNSUPPORT_FILENAMES_H

#include <hashtab.h>

extern "C"
{
extern int filename_cmp (const char *s1, const char *s2);
extern int filename_ncmp (const char *s1, const char *s2, size_t n);
extern hashval_t filename_hash (const void *s);
extern int filename_eq (const void *s1, const void *s2);
}

#endif /* VORNSUPPORT_FILENAMES_H */
