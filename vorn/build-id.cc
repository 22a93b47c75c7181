// Build-id lookup: reading a file's build-id, the candidate paths under the
// debug directories, and verifying the candidates.

#include "vorn/defs.h"
#include "vorn/build-id.h"

#include <unistd.h>

#include "vorn/main.h"
#include "vorn/objfiles.h"
#include "vorn/symfile.h"
#include "vorn/target.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vornsupport/filenames.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/vorn_vecs.h"

// Hands out the pointer held by ABFD itself, not a copy, so a caller must keep ABFD open for as
// long as it uses the id. Null covers both a file that is neither object nor core and one without
// a build-id.
const struct bfd_build_id *
build_id_bfd_get (bfd *abfd)
{
  /* Checking the format reads the note; an archive has none.  */
  if (!bfd_check_format (abfd, bfd_object)
      && !bfd_check_format (abfd, bfd_core))
    return nullptr;

  if (abfd->build_id != nullptr)
    return abfd->build_id;

  return nullptr;
}

// Either failure gives a warning that names the file and returns false, so a caller need only drop
// the candidate. The lengths are compared before memcmp runs, which keeps it from reading past the
// shorter id.
bool
build_id_verify (bfd *abfd, size_t check_len, const bfd_byte *check)
{
  const struct bfd_build_id *found = build_id_bfd_get (abfd);
  bool retval = false;

  if (found == nullptr)
    warning (_("File \"%s\" has no build-id, file skipped"),
	     bfd_get_filename (abfd));
  else if (found->size != check_len
	   || memcmp (found->data, check, found->size) != 0)
    warning (_("File \"%s\" has a different build-id, file skipped"),
	     bfd_get_filename (abfd));
  else
    retval = true;

  return retval;
}

/* Try the candidate LINK for a file of the build-id; trace lines go to
   the debug log while "set debug separate-debug-file" is on.  */

static vorn_bfd_ref_ptr
build_id_to_debug_bfd_1 (const std::string &link, size_t build_id_len,
			 const bfd_byte *build_id)
{
  // The line is left open here; each exit below completes it with the outcome.
  if (separate_debug_file_debug)
    {
      vorn_printf (vorn_stdlog, _("  Trying %s..."), link.c_str ());
      vorn_flush (vorn_stdlog);
    }

  /* A "target:" name is left to the target; a local one is resolved.  */
  vorn::unique_xmalloc_ptr<char> filename_holder;
  const char *filename = nullptr;
  if (is_target_filename (link))
    filename = link.c_str ();
  else if (access (link.c_str (), F_OK) == 0)
    {
      // FILENAME only borrows this string, so the holder is declared outside the branch to keep it
      // alive until the open below. Resolving links also gives the BFD its real name, which
      // find_separate_debug_file_by_buildid later compares.
      filename_holder.reset (lrealpath (link.c_str ()));
      filename = filename_holder.get ();
    }

  if (filename == nullptr)
    {
      if (separate_debug_file_debug)
	vorn_printf (vorn_stdlog,
		     _(" no, unable to compute real path\n"));
      return {};
    }

  vorn_bfd_ref_ptr debug_bfd = vorn_bfd_open (filename, tolvtarget);
  if (debug_bfd == nullptr)
    {
      if (separate_debug_file_debug)
	vorn_printf (vorn_stdlog, _(" no, unable to open.\n"));
      return {};
    }

  if (!build_id_verify (debug_bfd.get (), build_id_len, build_id))
    {
      if (separate_debug_file_debug)
	vorn_printf (vorn_stdlog, _(" no, build-id does not match.\n"));
      return {};
    }

  if (separate_debug_file_debug)
    vorn_printf (vorn_stdlog, _(" yes!\n"));

  return debug_bfd;
}

/* The file of the build-id with SUFFIX under the debug directories, each
   also under the system root.  */

static vorn_bfd_ref_ptr
build_id_to_bfd_suffix (size_t build_id_len, const bfd_byte *build_id,
			const char *suffix)
{
  // Directories are tried in list order and the first verified match wins.
  std::vector<vorn::unique_xmalloc_ptr<char>> debugdir_vec
    = dirnames_to_char_ptr_vec (debug_file_directory.c_str ());

  for (const vorn::unique_xmalloc_ptr<char> &debugdir : debugdir_vec)
    {
      const vorn_byte *data = build_id;
      size_t size = build_id_len;

      std::string link = debugdir.get ();
      link += "/.build-id/";

      // The first byte names a subdirectory and the rest the file: under /usr/lib/debug, the bytes
      // ab cd ef with ".debug" give /usr/lib/debug/.build-id/ab/cdef.debug. The test keeps a zero
      // length from wrapping in the decrement.
      if (size > 0)
	{
	  size--;
	  string_appendf (link, "%02x/", (unsigned) *data++);
	}

      while (size-- > 0)
	string_appendf (link, "%02x", (unsigned) *data++);

      link += suffix;

      vorn_bfd_ref_ptr debug_bfd
	= build_id_to_debug_bfd_1 (link, build_id_len, build_id);
      if (debug_bfd != nullptr)
	return debug_bfd;

      if (!vorn_sysroot.empty ())
	{
	  // LINK is already complete, suffix included, so the root is simply put in front. A root that
	  // starts with "target:" makes the result a target name, which then skips the local access
	  // check.
	  link = vorn_sysroot + link;
	  debug_bfd = build_id_to_debug_bfd_1 (link, build_id_len, build_id);
	  if (debug_bfd != nullptr)
	    return debug_bfd;
	}
    }

  return {};
}

vorn_bfd_ref_ptr
build_id_to_debug_bfd (size_t build_id_len, const bfd_byte *build_id)
{
  return build_id_to_bfd_suffix (build_id_len, build_id, ".debug");
}

vorn_bfd_ref_ptr
build_id_to_exec_bfd (size_t build_id_len, const bfd_byte *build_id)
{
  return build_id_to_bfd_suffix (build_id_len, build_id, "");
}

// Returns a name, not an open file: the string is copied before ABFD drops its reference. An empty
// string means that nothing usable was found.
std::string
find_separate_debug_file_by_buildid (struct objfile *objfile)
{
  const struct bfd_build_id *build_id
    = build_id_bfd_get (objfile->obfd.get ());
  if (build_id == nullptr)
    return std::string ();

  if (separate_debug_file_debug)
    vorn_printf (vorn_stdlog,
		 _("\nLooking for separate debug info (build-id) for "
		   "%s\n"), objfile_name (objfile));

  vorn_bfd_ref_ptr abfd (build_id_to_debug_bfd (build_id->size,
						build_id->data));
  // The lookup can lead back to OBJFILE itself, whose build-id naturally matches, so only the name
  // comparison can reject it.
  if (abfd != nullptr
      && filename_cmp (bfd_get_filename (abfd.get ()),
		       objfile_name (objfile)) == 0)
    {
      warning (_("\"%s\": separate debug info file has no debug info"),
	       bfd_get_filename (abfd.get ()));
      return std::string ();
    }

  if (abfd != nullptr)
    return std::string (bfd_get_filename (abfd.get ()));

  return std::string ();
}
