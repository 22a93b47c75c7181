// The process-wide current symbol-table builder of the older readers and
// the free functions that forward to it.

#include "vorn/defs.h"
#include "vorn/buildsym-legacy.h"

/* The builder of the unit being read, owned here; null between units.  */
static struct buildsym_compunit *buildsym_compunit;

/* Destroy the current builder, discarding what it gathered.  */

static void
free_buildsym_compunit ()
{
  delete buildsym_compunit;
  buildsym_compunit = nullptr;
}

scoped_free_pendings::~scoped_free_pendings ()
{
  free_buildsym_compunit ();
}

/* The current builder; a forwarding call without one is a misuse.  */

static struct buildsym_compunit *
current_builder ()
{
  vorn_assert (buildsym_compunit != nullptr);
  return buildsym_compunit;
}

struct compunit_symtab *
start_compunit_symtab (struct objfile *objfile, const char *name,
		       const char *comp_dir, CORE_ADDR start_addr,
		       enum language language)
{
  vorn_assert (buildsym_compunit == nullptr);

  buildsym_compunit = new struct buildsym_compunit (objfile, name, comp_dir,
						    name, language,
						    start_addr);
  return buildsym_compunit->get_compunit_symtab ();
}

struct compunit_symtab *
end_compunit_symtab (CORE_ADDR end_addr, int section)
{
  struct compunit_symtab *result
    = current_builder ()->end_compunit_symtab (end_addr, section);

  free_buildsym_compunit ();
  return result;
}

struct buildsym_compunit *
get_buildsym_compunit ()
{
  return buildsym_compunit;
}

void
start_subfile (const char *name)
{
  current_builder ()->start_subfile (name, name);
}

void
patch_subfile_names (struct subfile *subfile, const char *name)
{
  current_builder ()->patch_subfile_names (subfile, name);
}

void
push_subfile ()
{
  current_builder ()->push_subfile ();
}

const char *
pop_subfile ()
{
  return current_builder ()->pop_subfile ();
}

struct context_stack *
push_context (int desc, CORE_ADDR valu)
{
  return current_builder ()->push_context (desc, valu);
}

struct context_stack
pop_context ()
{
  return current_builder ()->pop_context ();
}

bool
outermost_context_p ()
{
  return current_builder ()->outermost_context_p ();
}

int
get_context_stack_depth ()
{
  return current_builder ()->get_context_stack_depth ();
}

struct block *
finish_block (struct symbol *symbol, struct pending_block *old_blocks,
	      const struct dynamic_prop *static_link,
	      CORE_ADDR start, CORE_ADDR end)
{
  return current_builder ()->finish_block (symbol, old_blocks, static_link,
					   start, end);
}

void
record_line (struct subfile *subfile, int line, CORE_ADDR pc)
{
  current_builder ()->record_line (subfile, line, pc, LEF_IS_STMT);
}

struct subfile *
get_current_subfile ()
{
  return current_builder ()->get_current_subfile ();
}

struct pending **
get_local_symbols ()
{
  return current_builder ()->get_local_symbols ();
}

struct pending **
get_file_symbols ()
{
  return current_builder ()->get_file_symbols ();
}

struct pending **
get_global_symbols ()
{
  return current_builder ()->get_global_symbols ();
}

void
set_last_source_start_addr (CORE_ADDR addr)
{
  current_builder ()->set_last_source_start_addr (addr);
}

CORE_ADDR
get_last_source_start_addr ()
{
  return current_builder ()->get_last_source_start_addr ();
}

void
set_last_source_file (const char *name)
{
  vorn_assert (buildsym_compunit != nullptr || name == nullptr);
  if (buildsym_compunit != nullptr)
    buildsym_compunit->set_last_source_file (name);
}

const char *
get_last_source_file ()
{
  if (buildsym_compunit == nullptr)
    return nullptr;
  return buildsym_compunit->get_last_source_file ();
}

void
record_debugformat (const char *format)
{
  buildsym_compunit->record_debugformat (format);
}

void
record_producer (const char *producer)
{
  buildsym_compunit->record_producer (producer);
}
