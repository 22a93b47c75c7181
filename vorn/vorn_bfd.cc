// Counted references to object-file library files, with the debugger's
// per-file record.

#include "vorn/defs.h"
#include "vorn/vorn_bfd.h"

#include <cerrno>
#include <fcntl.h>
#include <string>

#include "vornsupport/filestuff.h"

registry<bfd> *
registry_accessor<bfd>::get (bfd *abfd)
{
  vorn_bfd_data *data = (vorn_bfd_data *) bfd_usrdata (abfd);
  vorn_assert (data != nullptr);
  return &data->registry_fields;
}

void
vorn_bfd_ref (bfd *abfd)
{
  if (abfd == nullptr)
    return;
  vorn_bfd_data *data = (vorn_bfd_data *) bfd_usrdata (abfd);
  vorn_assert (data != nullptr);
  data->refc++;
}

void
vorn_bfd_unref (bfd *abfd)
{
  if (abfd == nullptr)
    return;
  vorn_bfd_data *data = (vorn_bfd_data *) bfd_usrdata (abfd);
  vorn_assert (data != nullptr && data->refc >= 1);
  if (--data->refc > 0)
    return;

  /* The slots' data may still look at the file: free them first.  */
  delete data;
  bfd_set_usrdata (abfd, nullptr);

  /* The name goes with the file.  */
  std::string name = bfd_get_filename (abfd);
  if (!bfd_close (abfd))
    {
      /* The reason stays for the caller: printing may change errno.  */
      int save_errno = errno;
      warning (_("cannot close \"%s\": %s"), name.c_str (),
	       bfd_errmsg (bfd_get_error ()));
      errno = save_errno;
    }
}

/* Give ABFD, just opened, the debugger's record and one reference.  */

static vorn_bfd_ref_ptr
adopt (bfd *abfd)
{
  if (abfd == nullptr)
    return vorn_bfd_ref_ptr ();
  bfd_set_usrdata (abfd, new vorn_bfd_data);
  return vorn_bfd_ref_ptr (abfd);
}

vorn_bfd_ref_ptr
vorn_bfd_openr (const char *filename, const char *target)
{
  int fd = vorn_open_cloexec (filename, O_RDONLY, 0).release ();
  if (fd < 0)
    {
      bfd_set_error (bfd_error_system_call);
      return vorn_bfd_ref_ptr ();
    }

  /* The library owns the descriptor from here, also on failure.  */
  return adopt (bfd_fdopenr (filename, target, fd));
}

vorn_bfd_ref_ptr
vorn_bfd_openw (const char *filename, const char *target)
{
  return adopt (bfd_openw (filename, target));
}

int
vorn_bfd_count_sections (bfd *abfd)
{
  return bfd_count_sections (abfd) + 4;
}

int
vorn_bfd_section_index (bfd *abfd, asection *section)
{
  if (section == nullptr)
    return -1;
  if (section == bfd_com_section_ptr)
    return bfd_count_sections (abfd);
  if (section == bfd_und_section_ptr)
    return bfd_count_sections (abfd) + 1;
  if (section == bfd_abs_section_ptr)
    return bfd_count_sections (abfd) + 2;
  if (section == bfd_ind_section_ptr)
    return bfd_count_sections (abfd) + 3;
  return section->index;
}
