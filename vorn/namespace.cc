// Adding using directives to a scope's list without duplicates.

#include "vorn/defs.h"
#include "vorn/namespace.h"

#include "vornsupport/vorn_obstack.h"

/* Whether optional texts A and B are both absent or equal.  */

static bool
same_optional_name (const char *a, const char *b)
{
  // With at least one null, the pointers are equal only if both are null; strcmp must not see a
  // null.
  if (a == nullptr || b == nullptr)
    return a == b;
  return strcmp (a, b) == 0;
}

/* Whether CURRENT records the import described by the other arguments.  */

static bool
same_using_directive (const struct using_direct *current, const char *src,
		      const char *dest, const char *alias,
		      const char *declaration,
		      const std::vector<const char *> &excludes)
{
  if (strcmp (current->import_src, src) != 0
      || strcmp (current->import_dest, dest) != 0
      || !same_optional_name (current->alias, alias)
      || !same_optional_name (current->declaration, declaration))
    return false;

  // The exclusions must agree in order as well as content. The null test stops the walk at the end
  // of a shorter recorded list.
  size_t ix = 0;
  for (; ix < excludes.size (); ++ix)
    if (current->excludes[ix] == nullptr
	|| strcmp (excludes[ix], current->excludes[ix]) != 0)
      return false;
  // The recorded list must end here too: recorded {a, b} against {a} passes the loop but finds b
  // at index 1, so they differ.
  return current->excludes[ix] == nullptr;
}

void
add_using_directive (struct using_direct **using_directives,
		     const char *dest, const char *src, const char *alias,
		     const char *declaration,
		     const std::vector<const char *> &excludes,
		     int copy_names, struct obstack *obstack)
{
  for (struct using_direct *current = *using_directives; current != nullptr;
       current = current->next)
    if (same_using_directive (current, src, dest, alias, declaration,
			      excludes))
      return;

  /* The record holds one exclusion slot itself; the others and the
     terminating null follow it.  */
  size_t alloc_len = (sizeof (struct using_direct)
		      + excludes.size () * sizeof (const char *));
  // Two exclusions give three slots: the names at 0 and 1, the null at 2.
  struct using_direct *newobj
    = (struct using_direct *) obstack_alloc (obstack, alloc_len);
  // Clears searched, and leaves alias and declaration null when the copying branch skips them.
  memset (newobj, 0, alloc_len);

  if (copy_names)
    {
      newobj->import_src = obstack_strdup (obstack, src);
      newobj->import_dest = obstack_strdup (obstack, dest);
      if (alias != nullptr)
	newobj->alias = obstack_strdup (obstack, alias);
      if (declaration != nullptr)
	newobj->declaration = obstack_strdup (obstack, declaration);
    }
  else
    {
      // The caller's pointers are kept as they are, so the texts must outlive the record.
      newobj->import_src = src;
      newobj->import_dest = dest;
      newobj->alias = alias;
      newobj->declaration = declaration;
    }

  // Only the pointers are copied, so the excluded names must outlive the record even with
  // COPY_NAMES.
  if (!excludes.empty ())
    memcpy (newobj->excludes, excludes.data (),
	    excludes.size () * sizeof (*newobj->excludes));
  newobj->excludes[excludes.size ()] = nullptr;

  // New records go to the front, so the list runs from newest to oldest.
  newobj->next = *using_directives;
  *using_directives = newobj;
}
