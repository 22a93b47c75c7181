// Preprocessor macro tables: which definition of a name is in force at a
// line of a file of a compilation unit's inclusion tree.

#include "vorn/defs.h"
#include "vorn/macrotab.h"

#include <map>
#include <vector>

#include "vorn/bcache.h"
#include "vorn/complaints.h"
#include "vorn/macroexp.h"
#include "vorn/symtab.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/vorn_obstack.h"

/* The key of one definition: the name and where the definition takes
   effect and ends (a null end file: at the end of the unit).  Only the
   name and the start position take part in the order.  */
struct macro_key
{
  struct macro_table *table;
  const char *name;
  struct macro_source_file *start_file;
  int start_line;
  struct macro_source_file *end_file;
  int end_line;
};

/* Node memory of the definition map: on the table's obstack when it has
   one (never freed one by one), otherwise on the heap.  */
template<typename T>
struct macro_allocator
{
  typedef T value_type;

  explicit macro_allocator (struct obstack *ob) : pool (ob) {}

  template<typename U>
  macro_allocator (const macro_allocator<U> &other) : pool (other.pool) {}

  T *allocate (size_t n)
  {
    if (pool != nullptr)
      return (T *) obstack_alloc (pool, n * sizeof (T));
    return std::allocator<T> ().allocate (n);
  }

  void deallocate (T *p, size_t n)
  {
    if (pool == nullptr)
      std::allocator<T> ().deallocate (p, n);
  }

  template<typename U>
  bool operator== (const macro_allocator<U> &other) const
  {
    return pool == other.pool;
  }

  struct obstack *pool;
};

static int key_compare (const macro_key *a, const char *name,
			macro_source_file *file, int line);

struct macro_key_less
{
  bool operator() (const macro_key *a, const macro_key *b) const
  {
    return key_compare (a, b->name, b->start_file, b->start_line) < 0;
  }
};

typedef std::map<macro_key *, macro_definition *, macro_key_less,
		 macro_allocator<std::pair<macro_key *const,
					   macro_definition *>>>
  macro_map;

struct macro_table
{
  macro_table (struct obstack *ob, vorn::bcache *cache,
	       struct compunit_symtab *cust)
    : obstack (ob), bcache (cache), compunit_symtab (cust),
      definitions (macro_key_less (),
		   macro_allocator<macro_map::value_type> (ob))
  {
  }

  struct obstack *obstack;
  vorn::bcache *bcache;
  struct macro_source_file *main_source = nullptr;
  struct compunit_symtab *compunit_symtab;
  int redef_ok = 0;
  macro_map definitions;
};

/* The host's comparison of file names (libiberty's; its header is not
   installed).  */
extern "C" int filename_cmp (const char *s1, const char *s2);

/* Allocation of records and texts.  */

static void *
macro_alloc (int size, struct macro_table *t)
{
  if (t->obstack != nullptr)
    return obstack_alloc (t->obstack, size);
  return xmalloc (size);
}

static void
macro_free (void *object, struct macro_table *t)
{
  if (t->obstack == nullptr)
    xfree (object);
}

/* A copy of the LEN bytes of S followed by a NUL, interned when the table
   has a byte cache.  */

static const char *
macro_bcache_str (struct macro_table *t, const char *s, int len)
{
  if (t->bcache != nullptr)
    {
      std::string copy (s, len);
      return (const char *) t->bcache->insert (copy.c_str (), len + 1);
    }
  char *copy = (char *) xmalloc (len + 1);
  memcpy (copy, s, len);
  copy[len] = '\0';
  return copy;
}

static const char *
macro_bcache_str (struct macro_table *t, const char *s)
{
  return macro_bcache_str (t, s, strlen (s));
}

static void
macro_bcache_free (struct macro_table *t, void *obj)
{
  if (t->bcache == nullptr)
    xfree (obj);
}

/* Positions.  */

static int
inclusion_depth (struct macro_source_file *file)
{
  int depth = 0;
  for (; file->included_by != nullptr; file = file->included_by)
    depth++;
  return depth;
}

/* Negative, zero or positive as (FILE1, LINE1) is before, at or after
   (FILE2, LINE2).  A null file is the end of the unit.  A position inside
   a file included at some line is after that line.  */

static int
compare_locations (struct macro_source_file *file1, int line1,
		   struct macro_source_file *file2, int line2)
{
  if (file1 == nullptr)
    return file2 == nullptr ? 0 : 1;
  if (file2 == nullptr)
    return -1;

  bool included1 = false, included2 = false;
  if (file1 != file2)
    {
      int depth1 = inclusion_depth (file1);
      int depth2 = inclusion_depth (file2);

      for (; depth1 > depth2; --depth1)
	{
	  line1 = file1->included_at_line;
	  file1 = file1->included_by;
	  included1 = true;
	}
      for (; depth2 > depth1; --depth2)
	{
	  line2 = file2->included_at_line;
	  file2 = file2->included_by;
	  included2 = true;
	}

      while (file1 != file2)
	{
	  line1 = file1->included_at_line;
	  file1 = file1->included_by;
	  included1 = true;
	  line2 = file2->included_at_line;
	  file2 = file2->included_by;
	  included2 = true;
	  vorn_assert (file1 && file2);
	}
    }

  if (line1 != line2)
    return line1 < line2 ? -1 : 1;

  vorn_assert (! included1 || ! included2);
  if (included1)
    return 1;
  if (included2)
    return -1;
  return 0;
}

/* The order of keys: by name, then by start position.  */

static int
key_compare (const macro_key *key, const char *name,
	     macro_source_file *file, int line)
{
  int names = strcmp (key->name, name);
  if (names != 0)
    return names;
  return compare_locations (key->start_file, key->start_line, file, line);
}

/* Records.  */

static struct macro_key *
new_macro_key (struct macro_table *t, const char *name,
	       struct macro_source_file *file, int line)
{
  macro_key *k = (macro_key *) macro_alloc (sizeof (*k), t);
  memset (k, 0, sizeof (*k));
  k->table = t;
  k->name = macro_bcache_str (t, name);
  k->start_file = file;
  k->start_line = line;
  k->end_file = nullptr;
  return k;
}

static void
macro_tree_delete_key (macro_key *k)
{
  struct macro_table *t = k->table;
  macro_bcache_free (t, (char *) k->name);
  macro_free (k, t);
}

static struct macro_definition *
new_macro_definition (struct macro_table *t, enum macro_kind kind,
		      int argc, const char **argv, const char *replacement)
{
  macro_definition *d = (macro_definition *) macro_alloc (sizeof (*d), t);
  memset (d, 0, sizeof (*d));
  d->table = t;
  d->kind = kind;
  d->replacement = macro_bcache_str (t, replacement);
  d->argc = argc;

  if (kind == macro_function_like)
    {
      /* The parameter names, interned, then the array of pointers to
	 them, interned too.  */
      std::vector<const char *> cached (argc);
      for (int i = 0; i < argc; i++)
	cached[i] = macro_bcache_str (t, argv[i]);
      int size = argc * sizeof (const char *);
      if (t->bcache != nullptr)
	d->argv = (const char *const *) t->bcache->insert (cached.data (),
							    size);
      else
	{
	  const char **copy = (const char **) xmalloc (size > 0 ? size : 1);
	  std::copy (cached.begin (), cached.end (), copy);
	  d->argv = copy;
	}
    }

  return d;
}

static void
macro_tree_delete_value (macro_definition *d)
{
  struct macro_table *t = d->table;

  if (d->kind == macro_function_like)
    {
      for (int i = 0; i < d->argc; i++)
	macro_bcache_free (t, (char *) d->argv[i]);
      macro_bcache_free (t, (const char **) d->argv);
    }
  macro_bcache_free (t, (char *) d->replacement);
  macro_free (d, t);
}

static struct macro_source_file *
new_source_file (struct macro_table *t, const char *filename)
{
  macro_source_file *f = (macro_source_file *) macro_alloc (sizeof (*f), t);
  memset (f, 0, sizeof (*f));
  f->table = t;
  f->filename = macro_bcache_str (t, filename);
  f->includes = nullptr;
  return f;
}

static void
free_macro_source_file (struct macro_source_file *src)
{
  struct macro_source_file *child, *next_child;
  struct macro_table *t = src->table;

  for (child = src->includes; child != nullptr; child = next_child)
    {
      next_child = child->next_included;
      free_macro_source_file (child);
    }

  macro_bcache_free (t, (char *) src->filename);
  macro_free (src, t);
}

/* Tables.  */

struct macro_table *
new_macro_table (struct obstack *obstack, vorn::bcache *b,
		 struct compunit_symtab *cust)
{
  if (obstack != nullptr)
    {
      void *place = obstack_alloc (obstack, sizeof (macro_table));
      return new (place) macro_table (obstack, b, cust);
    }
  return new macro_table (nullptr, b, cust);
}

void
free_macro_table (struct macro_table *table)
{
  if (table->main_source != nullptr)
    free_macro_source_file (table->main_source);
  table->main_source = nullptr;

  for (auto &entry : table->definitions)
    {
      macro_tree_delete_key (entry.first);
      macro_tree_delete_value (entry.second);
    }
  table->definitions.clear ();
}

struct macro_source_file *
macro_set_main (struct macro_table *t, const char *filename)
{
  vorn_assert (! t->main_source);
  t->main_source = new_source_file (t, filename);
  return t->main_source;
}

struct macro_source_file *
macro_main (struct macro_table *t)
{
  vorn_assert (t->main_source);
  return t->main_source;
}

void
macro_allow_redefinitions (struct macro_table *t)
{
  vorn_assert (! t->obstack);
  t->redef_ok = 1;
}

/* The inclusion tree.  */

struct macro_source_file *
macro_include (struct macro_source_file *source, int line,
	       const char *included)
{
  struct macro_source_file **link;

  /* The first child at LINE or later.  */
  for (link = &source->includes;
       *link != nullptr && (*link)->included_at_line < line;
       link = &(*link)->next_included)
    ;

  if (*link != nullptr && (*link)->included_at_line == line)
    {
      /* Debug information that claims two files are included at one
	 line; move the new one to the first free line after it.  */
      std::string link_fullname = macro_source_fullname (*link);
      std::string source_fullname = macro_source_fullname (source);
      complaint (_("both `%s' and `%s' allegedly #included at %s:%d"),
		 included, link_fullname.c_str (), source_fullname.c_str (),
		 line);

      while (*link != nullptr && (*link)->included_at_line == line)
	{
	  link = &(*link)->next_included;
	  line++;
	}
    }

  struct macro_source_file *node = new_source_file (source->table, included);
  node->included_by = source;
  node->included_at_line = line;
  node->next_included = *link;
  *link = node;
  return node;
}

struct macro_source_file *
macro_lookup_inclusion (struct macro_source_file *source, const char *name)
{
  if (filename_cmp (name, source->filename) == 0)
    return source;

  struct macro_source_file *best = nullptr;
  int best_depth = 0;
  for (macro_source_file *child = source->includes; child != nullptr;
       child = child->next_included)
    {
      struct macro_source_file *result
	= macro_lookup_inclusion (child, name);
      if (result != nullptr)
	{
	  int result_depth = inclusion_depth (result);
	  if (best == nullptr || result_depth < best_depth)
	    {
	      best = result;
	      best_depth = result_depth;
	    }
	}
    }
  return best;
}

/* Definitions.  */

/* The map entry of the definition of NAME in force at (FILE, LINE), or
   the end of the map.  A definition is visible at its own position, and
   an #undef hides it from its own position on.  */

static macro_map::iterator
find_definition (const char *name, struct macro_source_file *file, int line)
{
  struct macro_table *t = file->table;
  macro_key query = { t, name, file, line, nullptr, 0 };

  /* The greatest key not after the query.  */
  auto it = t->definitions.upper_bound (&query);
  if (it == t->definitions.begin ())
    return t->definitions.end ();
  --it;

  const macro_key *found = it->first;
  if (strcmp (found->name, name) != 0)
    return t->definitions.end ();
  if (found->end_file == nullptr
      || compare_locations (file, line, found->end_file, found->end_line) < 0)
    return it;
  return t->definitions.end ();
}

/* Whether two definitions say the same.  */

static bool
same_definition (const macro_definition *d, enum macro_kind kind, int argc,
		 const char **argv, const char *replacement)
{
  if (d->kind != kind || strcmp (d->replacement, replacement) != 0)
    return false;
  if (kind == macro_function_like)
    {
      if (d->argc != argc)
	return false;
      for (int i = 0; i < argc; i++)
	if (strcmp (d->argv[i], argv[i]) != 0)
	  return false;
    }
  return true;
}

static void
macro_define_internal (struct macro_source_file *source, int line,
		       const char *name, enum macro_kind kind, int argc,
		       const char **argv, const char *replacement)
{
  struct macro_table *t = source->table;

  if (!t->redef_ok)
    {
      auto it = find_definition (name, source, line);
      if (it != t->definitions.end ())
	{
	  macro_key *old = it->first;
	  if (!same_definition (it->second, kind, argc, argv, replacement))
	    {
	      std::string source_fullname = macro_source_fullname (source);
	      std::string old_fullname = macro_source_fullname (old->start_file);
	      complaint (_("macro `%s' redefined at %s:%d; "
			   "original definition at %s:%d"),
			 name, source_fullname.c_str (), line,
			 old_fullname.c_str (), old->start_line);
	    }

	  /* The first definition at a position wins.  */
	  if (old->start_file == source && old->start_line == line)
	    return;
	}
    }

  macro_key *k = new_macro_key (t, name, source, line);
  macro_definition *d = new_macro_definition (t, kind, argc, argv,
					      replacement);
  auto [it, inserted] = t->definitions.emplace (k, d);
  if (!inserted)
    {
      /* A redefinition at the same place replaces the old one.  */
      macro_tree_delete_value (it->second);
      it->second = d;
      macro_tree_delete_key (k);
    }
}

void
macro_define_object (struct macro_source_file *source, int line,
		     const char *name, const char *replacement)
{
  macro_define_internal (source, line, name, macro_object_like,
			 macro_ordinary, nullptr, replacement);
}

void
macro_define_function (struct macro_source_file *source, int line,
		       const char *name, int argc, const char **argv,
		       const char *replacement)
{
  macro_define_internal (source, line, name, macro_function_like, argc, argv,
			 replacement);
}

void
macro_define_special (struct macro_table *table)
{
  macro_define_internal (table->main_source, -1, "__FILE__",
			 macro_object_like, macro_FILE, nullptr, "");
  macro_define_internal (table->main_source, -1, "__LINE__",
			 macro_object_like, macro_LINE, nullptr, "");
}

void
macro_undef (struct macro_source_file *source, int line, const char *name)
{
  struct macro_table *t = source->table;
  auto it = find_definition (name, source, line);

  if (it == t->definitions.end ())
    return;

  macro_key *key = it->first;
  if (key->start_file == source && key->start_line == line)
    {
      /* A #define and an #undef at one place cancel.  */
      macro_definition *d = it->second;
      t->definitions.erase (it);
      macro_tree_delete_key (key);
      macro_tree_delete_value (d);
      return;
    }

  if (key->end_file != nullptr)
    {
      std::string source_fullname = macro_source_fullname (source);
      std::string end_fullname = macro_source_fullname (key->end_file);
      complaint (_("macro '%s' is #undefined twice,"
		   " at %s:%d and %s:%d"),
		 name, source_fullname.c_str (), line,
		 end_fullname.c_str (), key->end_line);
    }
  key->end_file = source;
  key->end_line = line;
}

/* The replacement of __FILE__ and __LINE__ for (FILENAME, LINE); other
   definitions unchanged.  A special definition comes back as a copy that
   lives, with its text, until the next fix-up; the table's own record
   keeps its empty replacement, which the table frees.  */

static const macro_definition *
fixup_definition (const char *filename, int line, macro_definition *def)
{
  static vorn::unique_xmalloc_ptr<char> saved_expansion;
  static macro_definition fixed;

  if (def->kind != macro_object_like || def->argc == macro_ordinary)
    return def;

  if (def->argc == macro_FILE)
    saved_expansion = macro_stringify (filename);
  else if (def->argc == macro_LINE)
    saved_expansion.reset (xstrprintf ("%d", line));
  fixed = *def;
  fixed.replacement = saved_expansion.get ();
  return &fixed;
}

const struct macro_definition *
macro_lookup_definition (struct macro_source_file *source, int line,
			 const char *name)
{
  auto it = find_definition (name, source, line);
  if (it == source->table->definitions.end ())
    return nullptr;

  std::string filename = macro_source_fullname (source);
  return fixup_definition (filename.c_str (), line, it->second);
}

struct macro_source_file *
macro_definition_location (struct macro_source_file *source, int line,
			   const char *name, int *definition_line)
{
  auto it = find_definition (name, source, line);
  if (it == source->table->definitions.end ())
    return nullptr;
  *definition_line = it->first->start_line;
  return it->first->start_file;
}

void
macro_for_each (struct macro_table *table, macro_callback_fn fn)
{
  for (auto &entry : table->definitions)
    {
      macro_key *key = entry.first;
      std::string filename = macro_source_fullname (key->start_file);
      fn (key->name, fixup_definition (filename.c_str (), key->start_line,
				       entry.second),
	  key->start_file, key->start_line);
    }
}

void
macro_for_each_in_scope (struct macro_source_file *file, int line,
			 macro_callback_fn fn)
{
  std::string filename = macro_source_fullname (file);
  for (auto &entry : file->table->definitions)
    {
      macro_key *key = entry.first;
      /* Made before the place, and not ended before it.  */
      if (compare_locations (key->start_file, key->start_line,
			     file, line) < 0
	  && (key->end_file == nullptr
	      || compare_locations (key->end_file, key->end_line,
				    file, line) >= 0))
	fn (key->name, fixup_definition (filename.c_str (), line,
					 entry.second),
	    key->start_file, key->start_line);
    }
}

std::string
macro_source_fullname (struct macro_source_file *file)
{
  const char *comp_dir = nullptr;

  if (file->table->compunit_symtab != nullptr)
    comp_dir = file->table->compunit_symtab->dirname ();

  if (comp_dir == nullptr || IS_ABSOLUTE_PATH (file->filename))
    return file->filename;
  return path_join (comp_dir, file->filename);
}
