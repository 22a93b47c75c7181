// Symbol files: the symbol readers of each file flavour and the indexes
// they install, section addresses and offsets, adding, rereading and
// clearing symbol files, and the file-name extensions of languages.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "vorn/defs.h"
#include "vornsupport/common-debug.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/overlay.h"
#include "vorn/symtab.h"
#include "vorn/target-section.h"

struct probe;

/* A debug line of symbol-table creation ("set debug symtab-create").  */
#define symtab_create_debug_printf(fmt, ...) \
  debug_prefixed_printf_cond (symtab_create_debug >= 1, "symtab-create", \
			      fmt, ##__VA_ARGS__)

/* Flags of adding a symbol file.  */
enum symfile_add_flag : unsigned
{
  /* From a terminal: print progress, ask for confirmations.  */
  SYMFILE_VERBOSE = 1 << 1,
  /* The main symbol file, replacing the current one.  */
  SYMFILE_MAINLINE = 1 << 2,
  /* The caller re-sets the breakpoints.  */
  SYMFILE_DEFER_BP_RESET = 1 << 3,
  /* Read the indexes on first use.  */
  SYMFILE_NO_READ = 1 << 4,
  /* The name is no file name.  */
  SYMFILE_NOT_FILENAME = 1 << 5,
  /* Ask even when no symbols would be lost.  */
  SYMFILE_ALWAYS_CONFIRM = 1 << 6,
};
typedef unsigned symfile_add_flags;

/* One section address given by a user or a loader.  */
struct other_sections
{
  other_sections (CORE_ADDR addr_, std::string &&name_, int sectindex_)
    : addr (addr_), name (std::move (name_)), sectindex (sectindex_)
  {
  }

  /* 0: no address given.  */
  CORE_ADDR addr;
  std::string name;
  /* In the object-file library's numbering; -1 when the file lacks it.  */
  int sectindex;
};

typedef std::vector<other_sections> section_addr_info;

/* The loadable segments of a file, and which one holds each section.  */
struct symfile_segment_data
{
  struct segment
  {
    segment (CORE_ADDR base_, CORE_ADDR size_) : base (base_), size (size_) {}
    CORE_ADDR base;
    CORE_ADDR size;
  };

  std::vector<segment> segments;
  /* Per section: 1-based number of its segment, 0 for none.  */
  std::vector<int> segment_info;
};

typedef std::unique_ptr<symfile_segment_data> symfile_segment_data_up;

/* The probe operations of a reader.  */
struct sym_probe_fns
{
  const std::vector<std::unique_ptr<probe>> &(*sym_get_probes)
    (struct objfile *);
};

/* A symbol reader: one constant table per file flavour.  */
struct sym_fns
{
  void (*sym_new_init) (struct objfile *);
  void (*sym_init) (struct objfile *);
  void (*sym_read) (struct objfile *, symfile_add_flags);
  void (*sym_finish) (struct objfile *);
  void (*sym_offsets) (struct objfile *, const section_addr_info &);
  symfile_segment_data_up (*sym_segments) (bfd *abfd);
  void (*sym_read_linetable) (struct objfile *);
  bfd_byte *(*sym_relocate) (struct objfile *, asection *sectp,
			     bfd_byte *buf);
  const struct sym_probe_fns *sym_probe_fns;
};

/* An index of a file's symbols, installed by its reader.  The objfile
   methods of the same names ask every index and combine the answers.  */
struct quick_symbol_functions
{
  virtual ~quick_symbol_functions () = default;

  virtual bool has_symbols (struct objfile *objfile) = 0;
  virtual bool has_unexpanded_symtabs (struct objfile *objfile) = 0;
  virtual struct symtab *find_last_source_symtab (struct objfile *objfile)
    = 0;
  virtual void forget_cached_source_info (struct objfile *objfile) = 0;
  virtual enum language lookup_global_symbol_language
    (struct objfile *objfile, const char *name, domain_enum domain,
     bool *symbol_found_p) = 0;
  virtual void print_stats (struct objfile *objfile, bool print_bcache) = 0;
  virtual void dump (struct objfile *objfile) = 0;
  virtual void expand_all_symtabs (struct objfile *objfile) = 0;
  virtual void expand_matching_symbols
    (struct objfile *objfile, const lookup_name_info &lookup_name,
     domain_enum domain, int global,
     symbol_compare_ftype *ordered_compare) = 0;
  /* False when EXPANSION_NOTIFY asked to stop.  */
  virtual bool expand_symtabs_matching
    (struct objfile *objfile,
     expand_symtabs_file_matcher_ftype file_matcher,
     const lookup_name_info *lookup_name,
     expand_symtabs_symbol_matcher_ftype symbol_matcher,
     expand_symtabs_exp_notify_ftype expansion_notify,
     block_search_flags search_flags, domain_enum domain,
     enum search_domain kind) = 0;
  virtual struct compunit_symtab *find_pc_sect_compunit_symtab
    (struct objfile *objfile, bound_minimal_symbol msymbol, CORE_ADDR pc,
     struct obj_section *section, int warn_if_readin) = 0;
  virtual struct compunit_symtab *find_compunit_symtab_by_address
    (struct objfile *objfile, CORE_ADDR address) = 0;
  virtual void map_symbol_filenames (struct objfile *objfile,
				     symbol_filename_ftype fun,
				     bool need_fullname) = 0;

  /* The objfile's section offsets changed.  */
  virtual void relocated () {}
  /* The index is read on first use.  */
  virtual bool can_lazily_read_symbols () { return false; }
  virtual void read_partial_symbols (struct objfile *objfile) {}
};

/* The reader registry.  */

extern void add_symtab_fns (enum bfd_flavour flavour, const struct sym_fns *sf);

/* The reader of ABFD's flavour; null for formats without symbols; an
   error for an unknown one.  */
extern const struct sym_fns *find_sym_fns (bfd *abfd);

/* Set OBJFILE's reader, keeping the call logging consistent.  */
extern void objfile_set_sym_fns (struct objfile *objfile,
				 const struct sym_fns *sf);

/* Over the objfiles of the current program space.  */
extern bool expand_symtabs_matching
  (expand_symtabs_file_matcher_ftype file_matcher,
   const lookup_name_info &lookup_name,
   expand_symtabs_symbol_matcher_ftype symbol_matcher,
   expand_symtabs_exp_notify_ftype expansion_notify,
   block_search_flags search_flags, enum search_domain kind);
extern void map_symbol_filenames (symbol_filename_ftype fun,
				  bool need_fullname);

/* "set debug symfile".  */
extern bool debug_symfile;
extern void install_symfile_debug_logging (struct objfile *objfile);
extern void uninstall_symfile_debug_logging (struct objfile *objfile);
extern bool symfile_debug_installed (struct objfile *objfile);

/* Section addresses and offsets.  */

extern section_addr_info build_section_addr_info_from_bfd (bfd *abfd);
extern section_addr_info build_section_addr_info_from_section_table
  (const target_section_table &table);
extern section_addr_info build_section_addr_info_from_objfile
  (const struct objfile *objfile);

/* Turn the absolute addresses of ADDRS into offsets against ABFD's own
   addresses, pairing entries with ABFD's sections by name.  */
extern void addr_info_make_relative (section_addr_info *addrs, bfd *abfd);

extern void relative_addr_info_to_section_offsets
  (section_offsets &section_offsets, const section_addr_info &addrs);

extern void default_symfile_offsets (struct objfile *objfile,
				     const section_addr_info &addrs);
extern symfile_segment_data_up default_symfile_segments (bfd *abfd);
extern symfile_segment_data_up get_symfile_segment_data (bfd *abfd);
extern int symfile_map_offsets_to_segments
  (bfd *abfd, const struct symfile_segment_data *data,
   section_offsets &offsets, int num_segment_bases,
   const CORE_ADDR *segment_bases);
extern bfd_byte *default_symfile_relocate (struct objfile *objfile,
					   asection *sectp, bfd_byte *buf);
extern bfd_byte *symfile_relocate_debug_section (struct objfile *objfile,
						 asection *sectp,
						 bfd_byte *buf);
extern int get_section_index (struct objfile *objfile,
			      const char *section_name);

/* Adding symbol files.  */

/* Set by "--readnow" and "--readnever"; at most one.  */
extern int readnow_symbol_files;
extern int readnever_symbol_files;

/* Depth of symbol reading in progress.  */
extern int currently_reading_symtab;
extern scoped_restore_tmpl<int> increment_reading_symtab ();

/* Whether a loading message is printed.  */
extern int print_symbol_loading_p (int from_tty, int exec, int full);

extern vorn_bfd_ref_ptr symfile_bfd_open (const char *name);

extern struct objfile *symbol_file_add (const char *name,
					symfile_add_flags add_flags,
					section_addr_info *addrs,
					objfile_flags flags);
extern struct objfile *symbol_file_add_from_bfd
  (const vorn_bfd_ref_ptr &abfd, const char *name,
   symfile_add_flags add_flags, section_addr_info *addrs,
   objfile_flags flags, struct objfile *parent);
extern void symbol_file_add_separate (const vorn_bfd_ref_ptr &bfd,
				      const char *name,
				      symfile_add_flags symfile_flags,
				      struct objfile *objfile);
extern void symbol_file_add_main (const char *args,
				  symfile_add_flags add_flags);

/* Drop everything that may point into symbol tables.  */
extern void clear_symtab_users (symfile_add_flags add_flags);

extern void set_initial_language ();
extern void init_entry_point_info (struct objfile *objfile);

/* Symbol-file commands.  */

extern void symbol_file_command (const char *args, int from_tty);
extern void symbol_file_clear (int from_tty);
extern void reread_symbols (int from_tty);

/* Separate debug files by debug link.  */

/* The debug-file directories, ':'-separated.  */
extern std::string debug_file_directory;
extern bool separate_debug_file_debug;

extern std::string find_separate_debug_file_by_debuglink
  (struct objfile *objfile);

/* Cut PATH after its last '/'.  */
extern void terminate_after_last_dir_separator (char *path);

/* "load": a target that loads by writing memory calls generic_load.  */
extern void generic_load (const char *args, int from_tty);

/* The report of a load of DATA_COUNT bytes in WRITE_COUNT writes taking
   TIME, through the current output builder.  */
extern void print_transfer_performance
  (struct ui_file *stream, unsigned long data_count,
   unsigned long write_count, std::chrono::steady_clock::duration time);

/* Set by the machine interface: progress of a load.  */
extern void (*deprecated_show_load_progress) (const char *section,
					      unsigned long section_sent,
					      unsigned long section_size,
					      unsigned long total_sent,
					      unsigned long total_size);

/* File-name extensions and symtab allocation.  */

extern void add_filename_language (const char *ext, enum language lang);
extern enum language deduce_language_from_filename (const char *filename);

extern struct compunit_symtab *allocate_compunit_symtab
  (struct objfile *objfile, const char *name);
extern void add_compunit_symtab_to_objfile (struct compunit_symtab *cu);
extern struct symtab *allocate_symtab (struct compunit_symtab *cust,
				       const char *filename,
				       const char *filename_for_id);
