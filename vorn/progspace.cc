// Program spaces and address spaces: numbering, the objfile list, the
// current program space, the table of file-backed sections, and
// "maintenance info program-spaces".

#include "vorn/defs.h"
#include "vorn/progspace.h"

#include <algorithm>

#include "vorn/arch-utils.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-style.h"
#include "vorn/command.h"
#include "vorn/exec.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/objfiles.h"
#include "vorn/parse.h"
#include "vorn/solib.h"
#include "vorn/solist.h"
#include "vorn/symfile.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"

// Keeps the registry of program spaces and decides which address space each one uses. A program
// space registers itself on construction and, when destroyed, is made current for a while so that
// its breakpoints, libraries and objfiles can be torn down in that order. Loading, cloning and
// section changes act on current_program_space or on the inferiors bound to a program space, so
// the code here switches first and lets scoped objects switch back. The table of sections also
// decides whether the bound inferiors have the exec target pushed. initialize_progspace must run
// first, because a null program space can never be made current.
std::vector<program_space *> program_spaces;
struct program_space *current_program_space;

// The last number handed out. update_address_spaces sets it back to 0, so address space numbers
// can be reused, unlike program space numbers, which only grow.
static int highest_address_space_num;
static int last_program_space_num;

address_space::address_space ()
  : m_num (++highest_address_space_num)
{
}

/* The target architecture, or null before the first inferior exists.  */

static struct vornarch *
current_target_arch ()
{
  return current_inferior () != nullptr ? target_vornarch () : nullptr;
}

/* Whether the architecture gives all program spaces one address space.  */

static bool
has_shared_address_space ()
{
  struct vornarch *arch = current_target_arch ();
  return arch != nullptr && vornarch_has_shared_address_space (arch);
}

// The result may be borrowed from the first program space, so a caller must not assume that it is
// the sole owner.
address_space *
maybe_new_address_space ()
{
  // With an empty list there is nothing to share yet, so even a sharing architecture gets a new
  // address space here.
  if (has_shared_address_space () && !program_spaces.empty ())
    return program_spaces[0]->aspace;
  return new address_space ();
}

// Stores the address space pointer as given and joins the global list, but does not become
// current.
program_space::program_space (address_space *aspace_)
  : num (++last_program_space_num), aspace (aspace_)
{
  program_spaces.push_back (this);
}

program_space::~program_space ()
{
  // The restoring object below would otherwise make the dying program space current again at the
  // end of its scope.
  vorn_assert (this != current_program_space);

  // Leaves the list before the teardown, so that code walking program_spaces meanwhile no longer
  // meets this one.
  auto iter = std::find (program_spaces.begin (), program_spaces.end (),
			 this);
  vorn_assert (iter != program_spaces.end ());
  program_spaces.erase (iter);

  {
    scoped_restore_current_program_space restore_pspace;
    set_current_program_space (this);

    breakpoint_program_space_exit (this);
    // Must come before free_all_objfiles, which asserts that no shared-library entry still has an
    // objfile.
    no_shared_libraries (nullptr, 0);
    free_all_objfiles ();
    clear_symtab_users (SYMFILE_DEFER_BP_RESET);
  }
  // A shared address space may still be in use by the other program spaces, so it is left alone.
  if (!has_shared_address_space ())
    delete aspace;
}

// Only the pointers are copied. An objfile destroyed during the walk leaves a dangling pointer in
// the copy, so a caller must not reach ahead to one that it has removed.
std::vector<objfile *>
program_space::objfiles_safe () const
{
  std::vector<objfile *> result;
  for (const auto &objfile : objfiles_list)
    result.push_back (objfile.get ());
  return result;
}

void
program_space::add_objfile (std::unique_ptr<objfile> &&objfile,
			    struct objfile *before)
{
  // With the list a, b and BEFORE being b, the result is a, new, b. A BEFORE that is not on the
  // list fails the assertion.
  if (before == nullptr)
    objfiles_list.push_back (std::move (objfile));
  else
    {
      auto iter = std::find_if (objfiles_list.begin (), objfiles_list.end (),
				[=] (const std::unique_ptr<::objfile> &objf)
				{
				  return objf.get () == before;
				});
      vorn_assert (iter != objfiles_list.end ());
      objfiles_list.insert (iter, std::move (objfile));
    }
}

void
program_space::remove_objfile (struct objfile *objfile)
{
  /* No frame may survive that refers to the objfile.  */
  reinit_frame_cache ();

  auto iter = std::find_if (objfiles_list.begin (), objfiles_list.end (),
			    [=] (const std::unique_ptr<::objfile> &objf)
			    {
			      return objf.get () == objfile;
			    });
  vorn_assert (iter != objfiles_list.end ());

  // Cleared here because the pointer does not own the objfile and would dangle.
  if (objfile == symfile_object_file)
    symfile_object_file = nullptr;

  /* Erase before destroying: the destructor unlinks the objfile's
     separate debug objfiles, which walks this list.  */
  std::unique_ptr<::objfile> doomed = std::move (*iter);
  objfiles_list.erase (iter);
}

void
program_space::free_all_objfiles ()
{
  /* Only shared-library entries without objfiles may remain.  */
  for (struct so_list *so : solibs ())
    vorn_assert (so->objfile == nullptr);

  /* Each unlink may remove further (separate debug) objfiles.  */
  while (!objfiles_list.empty ())
    objfiles_list.front ()->unlink ();
}

std::vector<::so_list *>
program_space::solibs () const
{
  std::vector<::so_list *> result;
  for (struct ::so_list *so = this->so_list; so != nullptr; so = so->next)
    result.push_back (so);
  return result;
}

// Does nothing without an executable, so repeated calls are harmless. The owner key is the address
// of the ebfd member, not the bfd it holds: only entries added under that same pointer are
// dropped.
void
program_space::exec_close ()
{
  if (ebfd != nullptr)
    {
      /* The table entries point into the file: drop them before it.  */
      remove_target_sections (&ebfd);
      ebfd.reset (nullptr);
      ebfd_mtime = 0;
      exec_filename.reset (nullptr);
    }
}

void
program_space::clear_solib_cache ()
{
  added_solibs.clear ();
  deleted_solibs.clear ();
}

bool
program_space::empty ()
{
  return find_inferior_for_program_space (this) == nullptr;
}

/* Run FN on every inferior bound to PSPACE, each made current, with the
   current thread, inferior and program space restored afterwards (a
   library mapped while a core's thread is selected keeps it selected).  */

template<typename Fn>
static void
for_each_bound_inferior (program_space *pspace, Fn fn)
{
  // Both objects restore on leaving the function, also when FN throws.
  scoped_restore_current_thread restore_thread;
  scoped_restore_current_program_space restore_pspace;
  for (auto &inf : inferior_list)
    if (inf->pspace == pspace)
      {
	switch_to_inferior_no_thread (inf.get ());
	fn (inf.get ());
      }
}

// The entries are copied and their owner is overwritten with OWNER, whatever it was in SECTIONS.
// SECTIONS must not be this program space's own table, which would grow under the walk.
void
program_space::add_target_sections (void *owner,
				    const target_section_table &sections)
{
  if (sections.empty ())
    return;

  for (const target_section &s : sections)
    {
      m_target_sections.push_back (s);
      m_target_sections.back ().owner = owner;
    }

  // Runs for each non-empty addition, not just the first, so the callback checks whether the
  // target is already pushed.
  for_each_bound_inferior (this, [] (inferior *inf)
    {
      if (!inf->target_is_pushed (&exec_ops))
	inf->push_target (&exec_ops);
    });
}

// Unlike the other overload, this one only extends the table and pushes no target.
void
program_space::add_target_sections (struct objfile *objfile)
{
  vorn_assert (objfile != nullptr);

  for (obj_section &osect : objfile->sections)
    {
      // Entries without a bfd section, or with an empty one, cover no file contents and are
      // skipped.
      if (osect.the_bfd_section == nullptr
	  || bfd_section_size (osect.the_bfd_section) == 0)
	continue;
      m_target_sections.emplace_back (osect.addr (), osect.endaddr (),
				      osect.the_bfd_section, (void *) objfile);
    }
}

void
program_space::remove_target_sections (void *owner)
{
  vorn_assert (owner != nullptr);

  // Keeps the order of the remaining entries: owners a, b, a, c with OWNER a leave b, c.
  auto it = std::remove_if (m_target_sections.begin (),
			    m_target_sections.end (),
			    [owner] (const target_section &sect)
			    {
			      return sect.owner == owner;
			    });
  m_target_sections.erase (it, m_target_sections.end ());

  // Tests the table, not whether something was removed, so a call that matches nothing on an
  // already empty table also unpushes.
  if (m_target_sections.empty ())
    for_each_bound_inferior (this, [] (inferior *inf)
      {
	inf->unpush_target (&exec_ops);
      });
}

void
set_current_program_space (struct program_space *pspace)
{
  vorn_assert (pspace != nullptr);
  // Keeps the frame cache when nothing changes, which makes a scoped restore without a switch in
  // between cheap.
  if (current_program_space == pspace)
    return;

  current_program_space = pspace;

  /* Frames belong to the program space they were made in.  */
  reinit_frame_cache ();
}

// Loads the executable and main symbol file of SRC again by name into DEST. Shared libraries and
// the core file are not carried over, and the previous program space is current again on return.
program_space *
clone_program_space (program_space *dest, program_space *src)
{
  scoped_restore_current_program_space restore_pspace;

  // The loaders below are given no program space, so DEST has to be the current one.
  set_current_program_space (dest);

  if (src->exec_filename != nullptr)
    exec_file_attach (src->exec_filename.get (), 0);

  if (src->symfile_object_file != nullptr)
    symbol_file_add_main (objfile_name (src->symfile_object_file),
			  SYMFILE_DEFER_BP_RESET);

  return dest;
}

// Needs at least one inferior bound to PSPACE. The selection is left changed, so a caller that
// wants the old one back must save it.
void
switch_to_program_space_and_thread (program_space *pspace)
{
  inferior *inf = find_inferior_for_program_space (pspace);
  vorn_assert (inf != nullptr);

  // A zero pid means no process, so there is no thread to look for. A process whose threads are
  // all gone falls through to the selection without a thread.
  if (inf->pid != 0)
    {
      thread_info *tp = any_live_thread_of_inferior (inf);
      if (tp != nullptr)
	{
	  switch_to_thread (tp);
	  return;
	}
    }

  switch_to_inferior_no_thread (inf);
}

void
update_address_spaces ()
{
  bool shared_aspace = has_shared_address_space ();

  // Numbering starts over, so a single shared address space gets number 1.
  highest_address_space_num = 0;

  if (shared_aspace)
    {
      address_space *aspace = new address_space ();
      /* Several program spaces may hold the old one: free each once.  */
      std::vector<address_space *> old;
      for (struct program_space *pspace : program_spaces)
	if (std::find (old.begin (), old.end (), pspace->aspace) == old.end ())
	  old.push_back (pspace->aspace);
      for (address_space *a : old)
	delete a;
      for (struct program_space *pspace : program_spaces)
	pspace->aspace = aspace;
    }
  else
    for (struct program_space *pspace : program_spaces)
      {
	delete pspace->aspace;
	pspace->aspace = new address_space ();
      }

  // Inferiors come last because they take their pointers from the program spaces, whose old
  // address spaces have just been freed. With a global library list but no sharing, each inferior
  // gets an address space of its own: two program spaces take 1 and 2, and the first inferior gets
  // 3.
  struct vornarch *arch = current_target_arch ();
  bool global_solist = arch != nullptr && vornarch_has_global_solist (arch);
  for (auto &inf : inferior_list)
    inf->aspace = global_solist ? maybe_new_address_space ()
				: inf->pspace->aspace;
}

/* Print the program spaces: all, or the one numbered REQUESTED.  */

static void
print_program_space (struct ui_out *uiout, int requested)
{
  // The table needs its row count and column width before the first row, hence a first pass with
  // the same filter as the printing loop. Names up to 17 characters leave the width at 17; one of
  // 40 makes it 40.
  int count = 0;
  size_t exec_width = 17;

  for (struct program_space *pspace : program_spaces)
    {
      if (requested != -1 && pspace->num != requested)
	continue;
      if (pspace->exec_filename != nullptr)
	exec_width = std::max (exec_width,
			       strlen (pspace->exec_filename.get ()));
      ++count;
    }

  // The command has already rejected unknown numbers, so zero rows would mean that no program
  // space exists at all.
  vorn_assert (count > 0);

  ui_out_emit_table table_emitter (uiout, 4, count, "pspaces");
  uiout->table_header (1, ui_left, "current", "");
  uiout->table_header (4, ui_left, "id", "Id");
  uiout->table_header (exec_width, ui_left, "exec", "Executable");
  uiout->table_header (17, ui_left, "core", "Core File");
  uiout->table_body ();

  for (struct program_space *pspace : program_spaces)
    {
      if (requested != -1 && requested != pspace->num)
	continue;

      ui_out_emit_tuple tuple_emitter (uiout, nullptr);

      if (pspace == current_program_space)
	uiout->field_string ("current", "*");
      else
	uiout->field_skip ("current");

      uiout->field_signed ("id", pspace->num);

      if (pspace->exec_filename != nullptr)
	uiout->field_string ("exec", pspace->exec_filename.get (),
			     file_name_style.style ());
      else
	uiout->field_skip ("exec");

      if (pspace->cbfd != nullptr)
	uiout->field_string ("core", bfd_get_filename (pspace->cbfd.get ()),
			     file_name_style.style ());
      else
	uiout->field_skip ("core");

      /* Which inferiors are bound to this program space.  */
      scoped_restore_current_inferior restore_inferior;
      // Scoped to one row, so the original program space is current again when the next row is
      // tested for the "*" mark.
      scoped_restore_current_program_space restore_pspace;
      bool printed_header = false;
      for (auto &inf : inferior_list)
	if (inf->pspace == pspace)
	  {
	    switch_to_inferior_no_thread (inf.get ());
	    if (!printed_header)
	      {
		printed_header = true;
		vorn_printf ("\n\tBound inferiors: ID %d (%s)",
			     inf->num,
			     target_pid_to_str (ptid_t (inf->pid)).c_str ());
	      }
	    else
	      vorn_printf (", ID %d (%s)",
			   inf->num,
			   target_pid_to_str (ptid_t (inf->pid)).c_str ());
	  }

      uiout->text ("\n");
    }
}

static void
maintenance_info_program_spaces_command (const char *args, int from_tty)
{
  // Stands for all program spaces. It cannot clash with a real number, since those start at 1, and
  // a typed -1 is reported as unknown.
  int requested = -1;

  if (args != nullptr && *args != '\0')
    {
      requested = parse_and_eval_long (args);
      bool found = false;
      for (struct program_space *pspace : program_spaces)
	if (pspace->num == requested)
	  found = true;
      if (!found)
	error (_("program space ID %d not known."), requested);
    }

  print_program_space (current_uiout, requested);
}

void
initialize_progspace ()
{
  add_cmd ("program-spaces", class_maintenance,
	   maintenance_info_program_spaces_command,
	   _("Info about currently known program spaces."),
	   &maintenanceinfolist);

  /* No architecture is known yet, so the first address space is new.  */
  current_program_space = new program_space (new address_space ());
}
