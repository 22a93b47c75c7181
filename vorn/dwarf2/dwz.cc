// Finding and opening the supplementary file named by .gnu_debugaltlink.

#include "vorn/defs.h"

#include "vorn/dwarf2/dwz.h"

#include <cstring>
#include <string>

#include <bfd.h>
#include "vorn/build-id.h"
#include "vorn/dwarf2/read.h"
#include "vorn/symfile.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/vorn_vecs.h"

// Opens the supplementary debug file that an object file names and reads strings from it. The
// lookup takes a file name and a build-id from the object file, then tries the named path, a
// search by build-id, and the path's ".dwz/" part under the debug-file directories. A candidate
// tried by path counts only when its build-id matches. The sections of the file found are
// recorded, and the per-BFD object then owns the result, so later calls return it at once. Reading
// a string relies on that record and loads the string section first.
const char *
dwz_file::read_string (struct objfile *objfile, LONGEST str_offset)
{
  str.read (objfile);
  if (str.buffer == nullptr)
    error (_("DW_FORM_GNU_strp_alt used without .debug_str section"
	     " [in module %s]"),
	   filename ());
  /* The section bounds the offset and the string's NUL.  */
  return str.read_string (objfile, str_offset, "DW_FORM_GNU_strp_alt");
}

/* FILENAME opened when its build-id is the BUILDID_LEN bytes at BUILDID;
   empty otherwise.  */

static vorn_bfd_ref_ptr
open_if_build_id_matches (const char *filename, const bfd_byte *buildid,
			  size_t buildid_len)
{
  vorn_bfd_ref_ptr result (vorn_bfd_open (filename, nullptr));
  if (result == nullptr)
    return result;
  // A file that opens but is no object file, or has another build-id, gives the same empty result
  // as a missing one, so the caller goes on to its next place.
  if (!bfd_check_format (result.get (), bfd_object)
      || !build_id_verify (result.get (), buildid_len, buildid))
    return {};
  return result;
}

/* The file of FILENAME's ".dwz/" part under each debug-file directory.  */

static vorn_bfd_ref_ptr
dwz_search_other_debugdirs (const std::string &filename, bfd_byte *buildid,
			    size_t buildid_len)
{
  size_t dwz_pos = filename.find ("/.dwz/");
  if (dwz_pos == std::string::npos)
    return {};
  vorn_assert (IS_DIR_SEPARATOR (filename[dwz_pos]));
  /* The part from ".dwz/" on.  */
  std::string tail = filename.substr (dwz_pos + 1);

  for (const vorn::unique_xmalloc_ptr<char> &dir
       : dirnames_to_char_ptr_vec (debug_file_directory.c_str ()))
    {
      std::string dirname = dir.get ();
      if (dirname.empty ())
	continue;
      // The slash makes the prefix test below compare whole directory names: "/a/debug/" is no
      // prefix of "/a/debug2/x".
      if (dirname.back () != '/')
	dirname += '/';
      /* A file already under DIR was tried by its own name.  */
      if (filename.compare (0, dirname.size (), dirname) == 0)
	continue;

      // With DIRNAME "/d/" and a file name "/usr/lib/debug/.dwz/x", this gives "/d/.dwz/x".
      std::string candidate = dirname + tail;
      vorn_bfd_ref_ptr found
	= open_if_build_id_matches (candidate.c_str (), buildid, buildid_len);
      if (found != nullptr)
	return found;
    }
  return {};
}

/* File the sections of ABFD that a supplementary file provides.  */

static void
locate_dwz_sections (bfd *abfd, struct dwz_file *dwz)
{
  static const struct
  {
    dwarf2_section_names names;
    dwarf2_section_info dwz_file::*info;
  } table[] = {
    { { ".debug_abbrev", ".zdebug_abbrev" }, &dwz_file::abbrev },
    { { ".debug_info", ".zdebug_info" }, &dwz_file::info },
    { { ".debug_str", ".zdebug_str" }, &dwz_file::str },
    { { ".debug_line", ".zdebug_line" }, &dwz_file::line },
    { { ".debug_macro", ".zdebug_macro" }, &dwz_file::macro },
    { { ".vorn_index", ".zvorn_index" }, &dwz_file::vorn_index },
    { { ".debug_names", ".zdebug_names" }, &dwz_file::debug_names },
  };

  // Only the section and its size are noted; the contents are read later. If two sections match
  // one entry, the later one stays.
  for (asection *sectp = abfd->sections; sectp != nullptr;
       sectp = sectp->next)
    for (const auto &entry : table)
      if (entry.names.matches (bfd_section_name (sectp)))
	{
	  dwarf2_section_info &info = dwz->*entry.info;
	  info.s.section = sectp;
	  info.size = bfd_section_size (sectp);
	  break;
	}
}

struct dwz_file *
dwarf2_get_dwz_file (dwarf2_per_bfd *per_bfd, bool require)
{
  if (per_bfd->dwz_file != nullptr)
    return per_bfd->dwz_file.get ();

  // A null result below means either no link section or a failed read. Clearing the error first is
  // what lets the two be told apart.
  bfd_set_error (bfd_error_no_error);
  bfd_size_type buildid_len_arg;
  bfd_byte *buildid_ptr;
  vorn::unique_xmalloc_ptr<char> data
    (bfd_get_alt_debug_link_info (per_bfd->obfd, &buildid_len_arg,
				  &buildid_ptr));
  if (data == nullptr)
    {
      if (bfd_get_error () != bfd_error_no_error)
	error (_("could not read '.gnu_debugaltlink' section: %s"),
	       bfd_errmsg (bfd_get_error ()));
      if (require)
	error (_("could not read '.gnu_debugaltlink' section"));
      return nullptr;
    }
  // Takes ownership of the bytes, so they are freed on the error exits as well.
  vorn::unique_xmalloc_ptr<bfd_byte> buildid (buildid_ptr);
  size_t buildid_len = buildid_len_arg;

  std::string filename = data.get ();
  if (!IS_ABSOLUTE_PATH (filename.c_str ()))
    {
      /* Relative to the object file's own directory, links resolved.  */
      const char *objname = bfd_get_filename (per_bfd->obfd);
      vorn::unique_xmalloc_ptr<char> abs = vorn_realpath (objname);
      filename = (ldirname (abs != nullptr ? abs.get () : objname) + "/"
		  + filename);
    }

  // The cheapest and most exact place comes first; each later search runs only while nothing has
  // been found.
  vorn_bfd_ref_ptr dwz_bfd
    = open_if_build_id_matches (filename.c_str (), buildid.get (),
				buildid_len);
  if (dwz_bfd == nullptr)
    dwz_bfd = build_id_to_debug_bfd (buildid_len, buildid.get ());
  if (dwz_bfd == nullptr)
    dwz_bfd = dwz_search_other_debugdirs (filename, buildid.get (),
					  buildid_len);
  /* The remote debug-file service would be asked next; there is none
     here.  */
  if (dwz_bfd == nullptr)
    error (_("could not find '.gnu_debugaltlink' file for %s"),
	   bfd_get_filename (per_bfd->obfd));

  auto result = std::make_unique<dwz_file> (std::move (dwz_bfd));
  locate_dwz_sections (result->dwz_bfd.get (), result.get ());

  vorn_bfd_record_inclusion (per_bfd->obfd, result->dwz_bfd.get ());
  // Stored only after the sections are recorded, so an error on the way leaves no half-built file
  // for the next call.
  per_bfd->dwz_file = std::move (result);
  return per_bfd->dwz_file.get ();
}
