// Program spaces and address spaces.  A program space is the set of object
// files of one program image (executable, core file, main symbol file,
// shared libraries, separate debug files, JIT code); an address space is
// the numbered identity of the memory an inferior's threads see.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "vorn/defs.h"
#include "vorn/target-section.h"
#include "vorn/vorn_bfd.h"
#include "vornsupport/registry.h"

struct objfile;
struct inferior;
struct so_list;
typedef struct bfd bfd;

struct address_space
{
  /* A new address space with the next number.  */
  address_space ();
  DISABLE_COPY_AND_ASSIGN (address_space);

  int num () const { return m_num; }

  registry<address_space> registry_fields;

private:
  int m_num;
};

/* The objfile list owns its objfiles.  */
typedef std::list<std::unique_ptr<objfile>> objfile_list;

/* A range over an objfile list yielding plain objfile pointers.  */
class objfiles_range
{
public:
  class iterator
  {
  public:
    explicit iterator (objfile_list::const_iterator it) : m_it (it) {}
    objfile *operator* () const { return m_it->get (); }
    iterator &operator++ () { ++m_it; return *this; }
    bool operator!= (const iterator &other) const
    {
      return m_it != other.m_it;
    }
    bool operator== (const iterator &other) const
    {
      return m_it == other.m_it;
    }

  private:
    objfile_list::const_iterator m_it;
  };

  explicit objfiles_range (const objfile_list &list) : m_list (list) {}
  iterator begin () const { return iterator (m_list.begin ()); }
  iterator end () const { return iterator (m_list.end ()); }
  size_t size () const { return m_list.size (); }
  bool empty () const { return m_list.empty (); }

private:
  const objfile_list &m_list;
};

struct program_space
{
  explicit program_space (address_space *aspace);
  ~program_space ();
  DISABLE_COPY_AND_ASSIGN (program_space);

  /* The objfiles in search order.  */
  objfiles_range objfiles () const { return objfiles_range (objfiles_list); }

  /* A copy of the list, so that the walk survives removals.  */
  std::vector<objfile *> objfiles_safe () const;

  bool multi_objfile_p () const { return objfiles_list.size () > 1; }

  /* Take OBJFILE, placed just before BEFORE when given, else last.  */
  void add_objfile (std::unique_ptr<objfile> &&objfile,
		    struct objfile *before);

  /* Remove and destroy OBJFILE.  */
  void remove_objfile (struct objfile *objfile);

  /* Unlink every objfile.  */
  void free_all_objfiles ();

  /* The shared-library entries.  */
  std::vector<struct ::so_list *> solibs () const;

  bfd *exec_bfd () const { return ebfd.get (); }
  void set_exec_bfd (vorn_bfd_ref_ptr &&abfd) { ebfd = std::move (abfd); }

  bfd *core_bfd () const { return cbfd.get (); }

  /* Forget the executable and its sections.  */
  void exec_close ();

  void clear_solib_cache ();

  /* True when no inferior is bound to this program space.  */
  bool empty ();

  const target_section_table &target_sections () const
  {
    return m_target_sections;
  }
  /* Entries of SECTIONS under OWNER; pushes the exec target on the bound
     inferiors when the table becomes non-empty.  */
  void add_target_sections (void *owner, const target_section_table &sections);
  /* The loaded sections of OBJFILE, under OBJFILE.  */
  void add_target_sections (struct objfile *objfile);
  /* Drop OWNER's entries; pops the exec target when none are left.  */
  void remove_target_sections (void *owner);
  void clear_target_sections () { m_target_sections.clear (); }
  target_section_table &target_sections_for_update ()
  {
    return m_target_sections;
  }

  int num;
  vorn_bfd_ref_ptr ebfd;
  int64_t ebfd_mtime = 0;
  /* As the user sees it; empty without an executable.  */
  vorn::unique_xmalloc_ptr<char> exec_filename;
  vorn_bfd_ref_ptr cbfd;
  address_space *aspace = nullptr;
  int executing_startup = 0;
  int breakpoints_not_allowed = 0;
  struct objfile *symfile_object_file = nullptr;
  objfile_list objfiles_list;
  struct ::so_list *so_list = nullptr;
  unsigned int solib_add_generation = 0;
  std::vector<struct so_list *> added_solibs;
  std::vector<std::string> deleted_solibs;
  registry<program_space> registry_fields;

private:
  target_section_table m_target_sections;
};

/* Every program space, in creation order.  */
extern std::vector<program_space *> program_spaces;

extern struct program_space *current_program_space;

/* The address space for a new program space: the shared one when the
   architecture has one, else a new one.  */
extern address_space *maybe_new_address_space ();

/* Re-distribute address spaces after the architecture changed.  */
extern void update_address_spaces ();

/* Make PSPACE current (clearing the frame cache when it changes).  */
extern void set_current_program_space (struct program_space *pspace);

/* Restores the current program space at the end of its scope.  */
class scoped_restore_current_program_space
{
public:
  scoped_restore_current_program_space ()
    : m_saved_pspace (current_program_space)
  {
  }
  ~scoped_restore_current_program_space ()
  {
    set_current_program_space (m_saved_pspace);
  }
  DISABLE_COPY_AND_ASSIGN (scoped_restore_current_program_space);

private:
  program_space *m_saved_pspace;
};

extern program_space *clone_program_space (program_space *dest,
					   program_space *src);

/* Make an inferior of PSPACE current, with its live thread if any.  */
extern void switch_to_program_space_and_thread (program_space *pspace);

/* Program space 1 on address space 1, made current.  */
extern void initialize_progspace ();
