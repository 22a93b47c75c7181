// The symbol-table builder: turns what a debug-information reader reports
// of one compilation unit (source files, line records, symbols, nested
// scopes) into a finished compunit symtab with its file symtabs, line
// tables, blocks and blockvector.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vorn/addrmap.h"
#include "vorn/defs.h"
#include "vorn/dictionary.h"
#include "vorn/language.h"
#include "vorn/symtab.h"
#include "vornsupport/vorn_obstack.h"

struct objfile;
struct block;
struct blockvector;
struct compunit_symtab;
struct dynamic_prop;
struct symbol;
struct using_direct;

/* Flags of a line record.  */
enum linetable_entry_flag : unsigned
{
  LEF_IS_STMT = 1 << 1,
  LEF_PROLOGUE_END = 1 << 2,
};
typedef unsigned linetable_entry_flags;

/* One source file seen in the unit.  */
struct subfile
{
  subfile () = default;
  DISABLE_COPY_AND_ASSIGN (subfile);

  struct subfile *next = nullptr;
  std::string name;
  /* What identifies the file within the unit.  */
  std::string name_for_id;
  std::vector<linetable_entry> line_vector_entries;
  enum language language = language_unknown;
  struct symtab *symtab = nullptr;
};

typedef std::unique_ptr<subfile> subfile_up;

/* One open scope: a function or a lexical block.  */
struct context_stack
{
  /* The local symbols and using directives of the enclosing scope.  */
  struct pending *locals;
  struct using_direct *local_using_directives;
  /* The pending blocks when the scope was opened.  */
  struct pending_block *old_blocks;
  /* The function of the scope, null for a lexical block.  */
  struct symbol *name;
  struct dynamic_prop *static_link;
  CORE_ADDR start_addr;
  CORE_ADDR end_addr;
  int depth;
};

/* A finished block waiting for the blockvector; each stands after its
   sub-blocks.  */
struct pending_block
{
  struct pending_block *next;
  struct block *block;
};

class buildsym_compunit
{
public:
  buildsym_compunit (struct objfile *objfile_, const char *name,
		     const char *comp_dir_, const char *name_for_id,
		     enum language language_, CORE_ADDR last_addr);

  buildsym_compunit (struct objfile *objfile_, const char *name,
		     const char *comp_dir_, enum language language_,
		     CORE_ADDR last_addr)
    : buildsym_compunit (objfile_, name, comp_dir_, name, language_,
			 last_addr)
  {
  }

  /* Reopen the expandable CUST to add symbols with augment_type_symtab.  */
  buildsym_compunit (struct objfile *objfile_, const char *name,
		     const char *comp_dir_, enum language language_,
		     CORE_ADDR last_addr, struct compunit_symtab *cust);

  ~buildsym_compunit ();
  DISABLE_COPY_AND_ASSIGN (buildsym_compunit);

  void set_last_source_file (const char *name);
  const char *get_last_source_file () { return m_last_source_file.get (); }

  struct compunit_symtab *get_compunit_symtab () { return m_compunit_symtab; }

  void set_last_source_start_addr (CORE_ADDR addr)
  {
    m_last_source_start_addr = addr;
  }
  CORE_ADDR get_last_source_start_addr () { return m_last_source_start_addr; }

  struct using_direct **get_local_using_directives ()
  {
    return &m_local_using_directives;
  }
  void set_local_using_directives (struct using_direct *new_local)
  {
    m_local_using_directives = new_local;
  }
  struct using_direct **get_global_using_directives ()
  {
    return &m_global_using_directives;
  }

  bool outermost_context_p () const { return m_context_stack.empty (); }
  struct context_stack *get_current_context_stack ()
  {
    return m_context_stack.empty () ? nullptr : &m_context_stack.back ();
  }
  int get_context_stack_depth () const { return m_context_stack.size (); }

  struct subfile *get_current_subfile () { return m_current_subfile; }

  struct pending **get_local_symbols () { return &m_local_symbols; }
  struct pending **get_file_symbols () { return &m_file_symbols; }
  struct pending **get_global_symbols () { return &m_global_symbols; }

  void record_debugformat (const char *format) { m_debugformat = format; }
  void record_producer (const char *producer) { m_producer = producer; }

  /* The unit's macro table, made on first use on the per-BFD storage;
     the builder owns it until the unit ends.  */
  struct macro_table *get_macro_table ();

  /* The macro table, which the builder no longer owns.  */
  struct macro_table *release_macros ()
  {
    struct macro_table *result = m_pending_macros;
    m_pending_macros = nullptr;
    return result;
  }

  struct context_stack *push_context (int desc, CORE_ADDR valu);
  struct context_stack pop_context ();

  struct block *finish_block (struct symbol *symbol,
			      struct pending_block *old_blocks,
			      const struct dynamic_prop *static_link,
			      CORE_ADDR start, CORE_ADDR end);

  void record_block_range (struct block *block, CORE_ADDR start,
			   CORE_ADDR end_inclusive);

  void start_subfile (const char *name, const char *name_for_id);
  void start_subfile (const char *name) { start_subfile (name, name); }
  void patch_subfile_names (struct subfile *subfile, const char *name);
  void push_subfile ();
  const char *pop_subfile ();

  void record_line (struct subfile *subfile, int line, CORE_ADDR pc,
		    linetable_entry_flags flags);

  void free_pending_blocks ();

  struct block *end_compunit_symtab_get_static_block
    (CORE_ADDR end_addr, int expandable, int required);
  struct compunit_symtab *end_compunit_symtab_from_static_block
    (struct block *static_block, int section, int expandable);
  struct compunit_symtab *end_compunit_symtab (CORE_ADDR end_addr,
					       int section);
  struct compunit_symtab *end_expandable_symtab (CORE_ADDR end_addr,
						 int section);
  void augment_type_symtab ();

private:
  void record_pending_block (struct block *block, struct pending_block *opblock);
  struct block *finish_block_internal (struct symbol *symbol,
				       struct pending **listhead,
				       struct pending_block *old_blocks,
				       const struct dynamic_prop *static_link,
				       CORE_ADDR start, CORE_ADDR end,
				       int is_global, int expandable);
  struct blockvector *make_blockvector ();
  void watch_main_source_file_lossage ();
  struct compunit_symtab *end_compunit_symtab_with_blockvector
    (struct block *static_block, int section, int expandable);

  struct objfile *m_objfile;
  /* Newest first; the main subfile is the last.  */
  struct subfile *m_subfiles = nullptr;
  struct subfile *m_main_subfile = nullptr;
  vorn::unique_xmalloc_ptr<char> m_last_source_file;
  std::string m_comp_dir;
  const char *m_producer = nullptr;
  const char *m_debugformat = nullptr;
  struct compunit_symtab *m_compunit_symtab = nullptr;
  enum language m_language;
  bool m_have_line_numbers = false;
  CORE_ADDR m_last_source_start_addr;
  std::vector<const char *> m_subfile_stack;
  struct using_direct *m_local_using_directives = nullptr;
  struct using_direct *m_global_using_directives = nullptr;
  std::vector<struct context_stack> m_context_stack;
  struct subfile *m_current_subfile = nullptr;
  addrmap_mutable m_pending_addrmap;
  bool m_pending_addrmap_interesting = false;
  auto_obstack m_pending_block_obstack;
  struct pending_block *m_pending_blocks = nullptr;
  struct pending *m_file_symbols = nullptr;
  struct pending *m_global_symbols = nullptr;
  struct pending *m_local_symbols = nullptr;
  struct macro_table *m_pending_macros = nullptr;
};

/* Add SYMBOL to the pending list *LISTHEAD (aliases, "#..." names,
   excepted).  */
extern void add_symbol_to_list (struct symbol *symbol,
				struct pending **listhead);

/* Free every chunk of the pending list LIST (not its symbols).  */
extern void free_pending_list (struct pending *list);

/* The pending symbol whose linkage name is the LENGTH characters of
   NAME, or null.  */
extern struct symbol *find_symbol_in_list (struct pending *list,
					   const char *name, int length);
