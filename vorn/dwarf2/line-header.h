// The header of a line-number program: its parameters and its directory
// and file tables.
#pragma once

#include <string>
#include <vector>

#include "vorn/defs.h"
#include "vorn/dwarf2/types.h"

struct comp_unit_head;
struct dwarf2_per_objfile;
struct dwarf2_section_info;
struct line_header;
struct symtab;

/* A file number as the program names it: one-based before DWARF 5,
   zero-based from it on.  */
enum class file_name_index : unsigned int {};
enum class dir_index : unsigned int {};

struct file_entry
{
  file_entry () = default;
  file_entry (const char *name_, file_name_index index_, dir_index d_index_,
	      unsigned int mod_time_, unsigned int length_)
    : name (name_), index (index_), d_index (d_index_), mod_time (mod_time_),
      length (length_)
  {
  }

  /* The directory of the entry, or null.  */
  const char *include_dir (const line_header *lh) const;

  const char *name {};
  file_name_index index {};
  dir_index d_index {};
  unsigned int mod_time {};
  unsigned int length {};
  struct symtab *symtab {};
};

struct line_header
{
  explicit line_header (const char *comp_dir) : m_comp_dir (comp_dir) {}
  DISABLE_COPY_AND_ASSIGN (line_header);

  void add_include_dir (const char *dir);
  void add_file_name (const char *name, dir_index d_index,
		      unsigned int mod_time, unsigned int length);

  /* The directory of INDEX, or null when it is not valid.  */
  const char *include_dir_at (dir_index index) const
  {
    int vers_index = (int) to_underlying (index);
    if (version <= 4)
      vers_index--;
    if (vers_index < 0 || (size_t) vers_index >= m_include_dirs.size ())
      return nullptr;
    return m_include_dirs[vers_index];
  }

  bool is_valid_file_index (int file_index) const
  {
    if (version <= 4)
      return 1 <= file_index && (size_t) file_index <= file_names_size ();
    return 0 <= file_index && (size_t) file_index < file_names_size ();
  }

  /* The file of INDEX, or null when it is not valid.  */
  file_entry *file_name_at (file_name_index index)
  {
    int vers_index = (int) to_underlying (index);
    if (version <= 4)
      vers_index--;
    if (vers_index < 0 || (size_t) vers_index >= m_file_names.size ())
      return nullptr;
    return &m_file_names[vers_index];
  }

  size_t file_names_size () const { return m_file_names.size (); }
  std::vector<file_entry> &file_names () { return m_file_names; }
  const std::vector<const char *> &include_dirs () const
  {
    return m_include_dirs;
  }

  /* The full name of FE: completed with its directory and then with the
     compilation directory.  */
  std::string file_file_name (const file_entry &fe) const;

  const char *comp_dir () const { return m_comp_dir; }

  sect_offset sect_off {};
  unsigned int offset_in_dwz : 1 = 0;
  unsigned short version {};
  unsigned char minimum_instruction_length {};
  unsigned char maximum_ops_per_instruction {};
  unsigned char default_is_stmt {};
  int line_base {};
  unsigned char line_range {};
  unsigned char opcode_base {};
  std::unique_ptr<unsigned char[]> standard_opcode_lengths;
  const vorn_byte *statement_program_start {};
  const vorn_byte *statement_program_end {};

private:
  std::vector<const char *> m_include_dirs;
  std::vector<file_entry> m_file_names;
  const char *m_comp_dir;
};

typedef std::unique_ptr<line_header> line_header_up;

/* The header at SECT_OFF of SECTION, or null with a complaint.  */
extern line_header_up dwarf_decode_line_header
  (sect_offset sect_off, bool is_dwz, dwarf2_per_objfile *per_objfile,
   struct dwarf2_section_info *section, const struct comp_unit_head *cu_header,
   const char *comp_dir);
