// Minimal symbols: the linker-level symbols of an object file (name,
// address, size, kind), their look-up by name and by address, and the two
// name hashes.
#pragma once

#include "vorn/defs.h"
#include "vorn/symtab.h"
#include "vornsupport/function-view.h"

struct objfile;
struct obj_section;

/* The kind of a minimal symbol.  */
enum minimal_symbol_type
{
  mst_unknown = 0,
  mst_text,
  mst_text_gnu_ifunc,
  mst_data_gnu_ifunc,
  mst_slot_got_plt,
  mst_data,
  mst_bss,
  mst_abs,
  mst_solib_trampoline,
  mst_file_text,
  mst_file_data,
  mst_file_bss,
  nr_minsym_types
};

/* One minimal symbol; the value is the raw (unrelocated) address.  */
struct minimal_symbol : public general_symbol_info
{
  /* The address relocated in OBJFILE; a symbol a copy relocation may have
     moved is looked up in the main program.  */
  CORE_ADDR value_address (objfile *objfile) const;

  CORE_ADDR value_raw_address () const { return m_value.address; }

  minimal_symbol_type type () const { return m_type; }
  void set_type (minimal_symbol_type type) { m_type = type; }

  /* 0 unless a size was set.  */
  unsigned long size () const { return m_size; }

  void set_size (unsigned long size)
  {
    m_size = size;
    m_has_size = 1;
  }

  bool has_size () const { return m_has_size; }

  bool target_flag_1 () const { return m_target_flag_1; }
  void set_target_flag_1 (bool target_flag_1)
  { m_target_flag_1 = target_flag_1; }

  bool target_flag_2 () const { return m_target_flag_2; }
  void set_target_flag_2 (bool target_flag_2)
  { m_target_flag_2 = target_flag_2; }

  /* Whether the symbol is code, or data.  */
  bool text_p () const;
  bool data_p () const;

  unsigned long m_size;
  /* The source file of the last file symbol before this one, or null.  */
  const char *filename;
  ENUM_BITFIELD (minimal_symbol_type) m_type : 4;
  /* Made by the debugger, not read from the file.  */
  unsigned int created_by_vorn : 1;
  unsigned int m_target_flag_1 : 1;
  unsigned int m_target_flag_2 : 1;
  unsigned int m_has_size : 1;
  unsigned int maybe_copied : 1;
  unsigned int name_set : 1;
  minimal_symbol *hash_next;
  minimal_symbol *demangled_hash_next;
};

/* A minimal symbol with the object file it belongs to.  */
struct bound_minimal_symbol
{
  minimal_symbol *minsym = nullptr;
  struct objfile *objfile = nullptr;

  CORE_ADDR value_address () const
  {
    return minsym->value_address (objfile);
  }

  struct obj_section *obj_section () const;
};

/* Which of several symbols at one address wins.  */
enum class lookup_msym_prefer
{
  TEXT,
  TRAMPOLINE,
  GNU_IFUNC,
};

/* The minimal symbol whose range holds PC, within SECTION when it is
   given; empty when there is none.  */
extern bound_minimal_symbol lookup_minimal_symbol_by_pc_section
  (CORE_ADDR pc, struct obj_section *section,
   lookup_msym_prefer prefer = lookup_msym_prefer::TEXT,
   bound_minimal_symbol *previous = nullptr);

extern bound_minimal_symbol lookup_minimal_symbol_by_pc (CORE_ADDR pc);

/* Look-ups by name over the current program space, or OBJF (with its
   separate debug files) when given.  */
extern bound_minimal_symbol lookup_minimal_symbol (const char *name,
						   const char *sfile,
						   struct objfile *objf);
extern bound_minimal_symbol lookup_bound_minimal_symbol (const char *name);

/* A data or bss symbol named exactly NAME in OBJF or its separate debug
   files (the target of a copy relocation).  */
extern bound_minimal_symbol lookup_minimal_symbol_linkage
  (const char *name, struct objfile *objf);

extern bound_minimal_symbol lookup_minimal_symbol_text (const char *name,
							struct objfile *objf);

/* The symbol of the linkage bucket of NAME at PC.  */
extern struct minimal_symbol *lookup_minimal_symbol_by_pc_name
  (CORE_ADDR pc, const char *name, struct objfile *objf);

/* Call CALLBACK on each symbol of OBJF matching NAME until it returns
   true.  */
extern void iterate_over_minimal_symbols
  (struct objfile *objf, const lookup_name_info &name,
   vorn::function_view<bool (struct minimal_symbol *)> callback);

/* The end of MINSYM: its size, else the next symbol's address, else its
   section's end.  */
extern CORE_ADDR minimal_symbol_upper_bound (bound_minimal_symbol minsym);

/* Whether MINSYM is a function; *FUNC_ADDRESS_P receives its code
   address.  */
extern bool msymbol_is_function (struct objfile *objfile,
				 minimal_symbol *minsym,
				 CORE_ADDR *func_address_p = nullptr);

/* The linkage-name hash of minimal symbols: per byte, hash * 67 + the byte
   with A-Z folded to lower case - 113, in unsigned 32-bit arithmetic.  */
extern unsigned int msymbol_hash (const char *string);

/* The same step skipping white space and stopping at the first "(", so
   that spellings of one name with and without blanks or parameters hash
   alike.  */
extern unsigned int msymbol_hash_iw (const char *string);

/* Whether a symbol's PC is in a GNU indirect function's resolver.  */
extern bool in_gnu_ifunc_stub (CORE_ADDR pc);

/* False with *ADDR set to the relocated address of NAME (in OBJFILE when
   given); true when no symbol has the name.  */
extern bool find_minimal_symbol_address (const char *name, CORE_ADDR *addr,
					 struct objfile *objfile);

/* The function the PLT trampoline at PC jumps to, or 0.  */
class frame_info_ptr;
extern CORE_ADDR find_solib_trampoline_target (frame_info_ptr frame,
					       CORE_ADDR pc);

/* Collects the minimal symbols of one read of an object file and installs
   them once, at the end, in the file's per-BFD storage.  */

class minimal_symbol_reader
{
public:
  explicit minimal_symbol_reader (struct objfile *);
  ~minimal_symbol_reader ();
  DISABLE_COPY_AND_ASSIGN (minimal_symbol_reader);

  /* Sort, compact, name and hash the recorded symbols, and make them the
     file's minimal symbols; nothing when they were installed before.  */
  void install ();

  /* Record NAME (copied when COPY_NAME, else it must live as long as the
     BFD) at the unrelocated ADDRESS in the objfile section SECTION; null
     when the symbol is one to drop.  */
  struct minimal_symbol *record_full (std::string_view name, bool copy_name,
				      CORE_ADDR address,
				      enum minimal_symbol_type ms_type,
				      int section);

  /* The same with the section taken from the kind.  */
  void record (const char *name, CORE_ADDR address,
	       enum minimal_symbol_type ms_type);

  /* Symbols per bunch.  */
  static const int BUNCH_SIZE = 127;

private:
  struct objfile *m_objfile;
  /* The newest bunch; older ones follow.  */
  struct msym_bunch *m_msym_bunch;
  /* Slots used in the newest bunch.  */
  int m_msym_bunch_index;
  int m_msym_count;

};
