// Using directives: the imports of a scope (a namespace, one declaration,
// a namespace under an alias) recorded by the symbol readers on a block's
// list and followed by the languages' name lookups.
#pragma once

#include <vector>

#include "vorn/defs.h"

struct obstack;

struct using_direct
{
  /* The namespace imported (with DECLARATION, the declaration's scope).  */
  const char *import_src;
  /* The scope it is imported into.  */
  const char *import_dest;
  /* The name the import is visible under, or null.  */
  const char *alias;
  /* The one declaration imported, or null for a whole namespace.  */
  const char *declaration;

  struct using_direct *next;

  /* Set while a lookup follows this record, so that cyclic imports are
     not followed again.  */
  int searched;

  /* Names the import does not bring in, ending with a null pointer.  */
  const char *excludes[1];
};

/* Push a record for the import of SRC into DEST onto the list at
   *USING_DIRECTIVES unless an equal one is there.  With COPY_NAMES the
   texts (but never the EXCLUDES) are copied onto OBSTACK.  */
extern void add_using_directive (struct using_direct **using_directives,
				 const char *dest, const char *src,
				 const char *alias, const char *declaration,
				 const std::vector<const char *> &excludes,
				 int copy_names, struct obstack *obstack);
