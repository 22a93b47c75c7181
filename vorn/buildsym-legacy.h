// The symbol-table builder as the older readers (COFF, stabs, ECOFF) use
// it: one current builder for the whole process, fed through free
// functions.
#pragma once

#include "vorn/buildsym.h"

/* Frees the current builder, if any, when it goes, so that a reading
   pass ended by an error leaves no builder behind.  */
class scoped_free_pendings
{
public:
  scoped_free_pendings () = default;
  ~scoped_free_pendings ();

  DISABLE_COPY_AND_ASSIGN (scoped_free_pendings);
};

/* Start the current builder; none may be current.  */
extern struct compunit_symtab *start_compunit_symtab (struct objfile *objfile,
						      const char *name,
						      const char *comp_dir,
						      CORE_ADDR start_addr,
						      enum language language);

/* End the current builder and free it; the result may be null.  */
extern struct compunit_symtab *end_compunit_symtab (CORE_ADDR end_addr,
						    int section);

/* The current builder, or null.  */
extern buildsym_compunit *get_buildsym_compunit ();

/* These forward to the current builder, which must exist.  */
extern void start_subfile (const char *name);
extern void patch_subfile_names (struct subfile *subfile, const char *name);
extern void push_subfile ();
extern const char *pop_subfile ();
extern struct context_stack *push_context (int desc, CORE_ADDR valu);
extern struct context_stack pop_context ();
extern bool outermost_context_p ();
extern int get_context_stack_depth ();
extern struct block *finish_block (struct symbol *symbol,
				   struct pending_block *old_blocks,
				   const struct dynamic_prop *static_link,
				   CORE_ADDR start, CORE_ADDR end);
/* Every line recorded here is a statement.  */
extern void record_line (struct subfile *subfile, int line, CORE_ADDR pc);
extern struct subfile *get_current_subfile ();
extern struct pending **get_local_symbols ();
extern struct pending **get_file_symbols ();
extern struct pending **get_global_symbols ();
extern void set_last_source_start_addr (CORE_ADDR addr);
extern CORE_ADDR get_last_source_start_addr ();

/* Without a current builder only a null NAME is accepted.  */
extern void set_last_source_file (const char *name);
/* Null when no builder is current: readers test whether a unit is
   open with it.  */
extern const char *get_last_source_file ();

extern void record_debugformat (const char *format);
extern void record_producer (const char *producer);
