// The BFD cache: counted references to object-file library files, sharing
// of unchanged files by their identity on disk, callback-driven files
// (target files, target memory), section contents read or mapped once,
// the file's CRC, error messages, and "maintenance info bfds".

#include "vorn/defs.h"
#include "vorn/vorn_bfd.h"

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <map>
#include <sys/mman.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-style.h"
#include "vorn/command.h"
#include "vorn/inferior.h"
#include "vorn/observable.h"
#include "vorn/target.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vornsupport/common-debug.h"
#include "vornsupport/filestuff.h"
#include "vornsupport/print-utils.h"

/* The contents of one section, in the section's user data (allocated on
   the file's own memory, so freed with it).  */
struct vorn_bfd_section_data
{
  bfd_size_type size;
  bfd_size_type map_len;
  void *data;
  void *map_addr;
};

/* Every file that has a vorn_bfd_data.  */
static std::unordered_set<bfd *> all_bfds;

/* The key of the sharing cache.  */
struct vorn_bfd_cache_search
{
  std::string filename;
  struct timespec mtime;
  struct timespec ctime;
  off_t size;
  ino_t inode;
  dev_t device_id;

  bool same_file (const vorn_bfd_data *data) const
  {
    return (mtime.tv_sec == data->mtime.tv_sec
	    && mtime.tv_nsec == data->mtime.tv_nsec
	    && ctime.tv_sec == data->ctime.tv_sec
	    && ctime.tv_nsec == data->ctime.tv_nsec
	    && size == data->size
	    && inode == data->inode
	    && device_id == data->device_id);
  }
};

/* The sharing cache: files by name; several files may carry one name
   when it changed on disk between opens.  */
static std::unordered_multimap<std::string, bfd *> *vorn_bfd_cache;

static bool bfd_sharing = true;
static bool debug_bfd_cache;

#define bfd_cache_debug_printf(fmt, ...) \
  debug_prefixed_printf_cond (debug_bfd_cache, "bfd-cache", fmt, \
			      ##__VA_ARGS__)

static void
show_bfd_sharing (struct ui_file *file, int from_tty,
		  struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("BFD sharing is %s.\n"), value);
}

static void
show_bfd_cache_debug (struct ui_file *file, int from_tty,
		      struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("BFD cache debugging is %s.\n"), value);
}

static vorn_bfd_data *
bfd_data (bfd *abfd)
{
  return (vorn_bfd_data *) bfd_usrdata (abfd);
}

vorn_bfd_data::vorn_bfd_data (bfd *abfd, const struct stat *st)
  : relocation_computed (0), needs_relocations (0), crc_computed (0)
{
  if (st != nullptr)
    {
      mtime = st->st_mtim;
      ctime = st->st_ctim;
      size = st->st_size;
      inode = st->st_ino;
      device_id = st->st_dev;
    }

  /* Compressed debug sections are read decompressed.  */
  abfd->flags |= BFD_DECOMPRESS;

  bool inserted = all_bfds.insert (abfd).second;
  vorn_assert (inserted);
}

vorn_bfd_data::~vorn_bfd_data () = default;

registry<bfd> *
registry_accessor<bfd>::get (bfd *abfd)
{
  vorn_bfd_data *data = bfd_data (abfd);
  vorn_assert (data != nullptr);
  return &data->registry_fields;
}

/* Start tracking ABFD with one reference, with the file identity ST.  */

static void
vorn_bfd_init_data (bfd *abfd, const struct stat *st)
{
  vorn_assert (bfd_usrdata (abfd) == nullptr);
  bfd_set_usrdata (abfd, new vorn_bfd_data (abfd, st));
}

void
vorn_bfd_ref (bfd *abfd)
{
  if (abfd == nullptr)
    return;

  vorn_bfd_data *gdata = bfd_data (abfd);
  bfd_cache_debug_printf ("Increase reference count on bfd %s (%s)",
			  host_address_to_string (abfd),
			  bfd_get_filename (abfd));
  if (gdata != nullptr)
    {
      gdata->refc += 1;
      return;
    }

  /* A file opened elsewhere: it has no identity, so it is never shared.  */
  vorn_bfd_init_data (abfd, nullptr);
}

/* Free the contents of SECTION that vorn_bfd_map_section kept.  */

static void
free_one_bfd_section (asection *sectp)
{
  vorn_bfd_section_data *sect
    = (vorn_bfd_section_data *) bfd_section_userdata (sectp);
  if (sect == nullptr || sect->data == nullptr)
    return;

  if (sect->map_addr != nullptr)
    {
      int res = munmap (sect->map_addr, sect->map_len);
      vorn_assert (res == 0);
    }
  else
    xfree (sect->data);
}

/* Forget ABFD, whose last reference went, and close it; false when the
   library failed to close it, with the reason in errno and the library's
   error.  WARN says to warn about that failure here.  */

static bool
destroy_bfd (bfd *abfd, bool warn)
{
  vorn_bfd_data *gdata = bfd_data (abfd);
  bfd *archive_bfd = gdata->archive_bfd;
  const char *name = bfd_get_filename (abfd);
  if (name != nullptr && vorn_bfd_cache != nullptr)
    {
      auto range = vorn_bfd_cache->equal_range (name);
      for (auto it = range.first; it != range.second; ++it)
	if (it->second == abfd)
	  {
	    vorn_bfd_cache->erase (it);
	    break;
	  }
    }

  /* Other modules' data and the included files before the file.  */
  delete gdata;
  bfd_set_usrdata (abfd, nullptr);
  all_bfds.erase (abfd);

  for (asection *sect = abfd->sections; sect != nullptr; sect = sect->next)
    free_one_bfd_section (sect);

  std::string saved_name = name != nullptr ? name : "";
  bool closed = bfd_close (abfd);
  if (!closed && warn)
    {
      /* The reason stays for the caller: printing may change errno.  */
      int save_errno = errno;
      warning (_("cannot close \"%s\": %s"), saved_name.c_str (),
	       bfd_errmsg (bfd_get_error ()));
      errno = save_errno;
    }

  vorn_bfd_unref (archive_bfd);
  return closed;
}

void
vorn_bfd_unref (bfd *abfd)
{
  if (abfd == nullptr)
    return;

  vorn_bfd_data *gdata = bfd_data (abfd);
  vorn_assert (gdata->refc >= 1);

  gdata->refc -= 1;
  if (gdata->refc > 0)
    {
      bfd_cache_debug_printf ("Decrease reference count on bfd %s (%s)",
			      host_address_to_string (abfd),
			      bfd_get_filename (abfd));
      return;
    }

  bfd_cache_debug_printf ("Delete final reference count on bfd %s (%s)",
			  host_address_to_string (abfd),
			  bfd_get_filename (abfd));
  destroy_bfd (abfd, true);
}

bool
vorn_bfd_close (vorn_bfd_ref_ptr &&abfd)
{
  bfd *raw = abfd.release ();
  vorn_bfd_data *gdata = bfd_data (raw);
  vorn_assert (gdata->refc == 1);
  gdata->refc = 0;
  return destroy_bfd (raw, false);
}

bool
is_target_filename (const char *name)
{
  return startswith (name, "target:");
}

bool
is_target_filename (const std::string &name)
{
  return is_target_filename (name.c_str ());
}

bool
vorn_bfd_has_target_filename (bfd *abfd)
{
  return is_target_filename (bfd_get_filename (abfd));
}

/* Callback-driven files.  The library's callbacks are C: an exception
   thrown in one would unwind through the library and corrupt its state.
   The trampolines below catch it, make the library see a failed system
   call, and keep it until vorn_bfd_rethrow_pending raises it again.  */

/* The callbacks of one callback-driven file.  */
struct vorn_bfd_iovec
{
  vorn_bfd_iovec_open_ftype *open_func;
  void *open_closure;
  vorn_bfd_iovec_pread_ftype *pread_func;
  vorn_bfd_iovec_close_ftype *close_func;
  vorn_bfd_iovec_stat_ftype *stat_func;
};

/* The stream the library holds for a callback-driven file.  */
struct vorn_bfd_iovec_stream
{
  vorn_bfd_iovec funcs;
  void *stream;
};

static thread_local std::exception_ptr pending_callback_exception;

/* Keep the exception being handled, unless an earlier one waits.  */

static void
hold_callback_exception ()
{
  if (pending_callback_exception == nullptr)
    pending_callback_exception = std::current_exception ();
  bfd_set_error (bfd_error_system_call);
}

void
vorn_bfd_rethrow_pending ()
{
  if (pending_callback_exception != nullptr)
    {
      std::exception_ptr ex = pending_callback_exception;
      pending_callback_exception = nullptr;
      std::rethrow_exception (ex);
    }
}

static void *
iovec_open_trampoline (bfd *abfd, void *closure)
{
  vorn_bfd_iovec *funcs = (vorn_bfd_iovec *) closure;
  try
    {
      void *stream = funcs->open_func (abfd, funcs->open_closure);
      if (stream == nullptr)
	return nullptr;
      return new vorn_bfd_iovec_stream { *funcs, stream };
    }
  catch (...)
    {
      hold_callback_exception ();
      return nullptr;
    }
}

static file_ptr
iovec_pread_trampoline (bfd *abfd, void *stream, void *buf, file_ptr nbytes,
			file_ptr offset)
{
  vorn_bfd_iovec_stream *s = (vorn_bfd_iovec_stream *) stream;
  try
    {
      return s->funcs.pread_func (abfd, s->stream, buf, nbytes, offset);
    }
  catch (...)
    {
      hold_callback_exception ();
      return -1;
    }
}

static int
iovec_close_trampoline (bfd *abfd, void *stream)
{
  vorn_bfd_iovec_stream *s = (vorn_bfd_iovec_stream *) stream;
  int result = 0;
  try
    {
      if (s->funcs.close_func != nullptr)
	result = s->funcs.close_func (abfd, s->stream);
    }
  catch (...)
    {
      hold_callback_exception ();
      result = -1;
    }
  delete s;
  return result;
}

static int
iovec_stat_trampoline (bfd *abfd, void *stream, struct stat *sb)
{
  vorn_bfd_iovec_stream *s = (vorn_bfd_iovec_stream *) stream;
  try
    {
      return s->funcs.stat_func (abfd, s->stream, sb);
    }
  catch (...)
    {
      hold_callback_exception ();
      return -1;
    }
}

/* Give ABFD, just opened, the debugger's record and one reference.  */

static vorn_bfd_ref_ptr
adopt (bfd *abfd, const struct stat *st = nullptr)
{
  if (abfd == nullptr)
    return vorn_bfd_ref_ptr ();
  vorn_bfd_init_data (abfd, st);
  return vorn_bfd_ref_ptr (abfd);
}

vorn_bfd_ref_ptr
vorn_bfd_openr_iovec (const char *filename, const char *target,
		      vorn_bfd_iovec_open_ftype *open_func,
		      void *open_closure,
		      vorn_bfd_iovec_pread_ftype *pread_func,
		      vorn_bfd_iovec_close_ftype *close_func,
		      vorn_bfd_iovec_stat_ftype *stat_func)
{
  vorn_bfd_iovec funcs { open_func, open_closure, pread_func, close_func,
			 stat_func };
  bfd *result = bfd_openr_iovec (filename, target, iovec_open_trampoline,
				 &funcs, iovec_pread_trampoline,
				 iovec_close_trampoline,
				 iovec_stat_trampoline);
  vorn_bfd_ref_ptr ref = adopt (result);
  /* A failure of a callback drops the half-open file first.  */
  if (pending_callback_exception != nullptr)
    {
      ref.reset ();
      vorn_bfd_rethrow_pending ();
    }
  return ref;
}

/* Files on the target's file system.  */

struct target_fileio_closure
{
  inferior *inf;
  bool warn_if_slow;
};

/* Set errno and the library's error from a file-I/O error code.  */

static void
set_fileio_errors (fileio_error target_errno)
{
  errno = fileio_error_to_host (target_errno);
  bfd_set_error (bfd_error_system_call);
}

static void *
fileio_open (bfd *abfd, void *closure)
{
  target_fileio_closure *c = (target_fileio_closure *) closure;
  const char *filename = bfd_get_filename (abfd);
  vorn_assert (is_target_filename (filename));

  fileio_error target_errno;
  int fd = target_fileio_open (c->inf, filename + strlen ("target:"),
			       O_RDONLY, 0, c->warn_if_slow, &target_errno);
  if (fd == -1)
    {
      set_fileio_errors (target_errno);
      return nullptr;
    }
  return new int (fd);
}

static file_ptr
fileio_pread (bfd *abfd, void *stream, void *buf, file_ptr nbytes,
	      file_ptr offset)
{
  int fd = *(int *) stream;
  file_ptr pos = 0;
  while (nbytes > pos)
    {
      QUIT;
      fileio_error target_errno;
      int bytes = target_fileio_pread (fd, (vorn_byte *) buf + pos,
				       nbytes - pos, offset + pos,
				       &target_errno);
      if (bytes == 0)
	break;
      if (bytes == -1)
	{
	  set_fileio_errors (target_errno);
	  return -1;
	}
      pos += bytes;
    }
  return pos;
}

static int
fileio_close (bfd *abfd, void *stream)
{
  int *fd = (int *) stream;
  fileio_error target_errno;
  try
    {
      target_fileio_close (*fd, &target_errno);
    }
  catch (const vorn_exception &ex)
    {
      /* The connection may be gone; the file is forgotten anyway.  */
      warning (_("cannot close \"%s\": %s"), bfd_get_filename (abfd),
	       ex.what ());
    }
  delete fd;
  return 0;
}

static int
fileio_stat (bfd *abfd, void *stream, struct stat *sb)
{
  fileio_error target_errno;
  if (target_fileio_fstat (*(int *) stream, sb, &target_errno) == -1)
    {
      set_fileio_errors (target_errno);
      return -1;
    }
  return 0;
}

vorn_bfd_ref_ptr
vorn_bfd_open (const char *name, const char *target, int fd,
	       bool warn_if_slow)
{
  if (is_target_filename (name))
    {
      if (!target_filesystem_is_local ())
	{
	  vorn_assert (fd == -1);
	  target_fileio_closure closure { current_inferior (), warn_if_slow };
	  return vorn_bfd_openr_iovec (name, target, fileio_open, &closure,
				       fileio_pread, fileio_close,
				       fileio_stat);
	}
      name += strlen ("target:");
    }

  if (vorn_bfd_cache == nullptr)
    vorn_bfd_cache = new std::unordered_multimap<std::string, bfd *> (1);

  if (fd == -1)
    {
      fd = vorn_open_cloexec (name, O_RDONLY, 0).release ();
      if (fd == -1)
	{
	  bfd_set_error (bfd_error_system_call);
	  return vorn_bfd_ref_ptr ();
	}
    }

  struct stat st;
  if (fstat (fd, &st) < 0)
    {
      /* Without an identity the file cannot be shared.  */
      bfd_cache_debug_printf ("Could not stat %s - not caching", name);
      return adopt (bfd_fopen (name, target, "rb", fd));
    }

  /* The library refuses a directory without closing the descriptor it
     was handed.  */
  if (S_ISDIR (st.st_mode))
    {
      close (fd);
      bfd_set_error (bfd_error_file_not_recognized);
      return vorn_bfd_ref_ptr ();
    }

  vorn_bfd_cache_search search { name, st.st_mtim, st.st_ctim, st.st_size,
				 st.st_ino, st.st_dev };
  if (bfd_sharing)
    {
      auto range = vorn_bfd_cache->equal_range (search.filename);
      for (auto it = range.first; it != range.second; ++it)
	if (search.same_file (bfd_data (it->second)))
	  {
	    bfd_cache_debug_printf ("Reusing cached bfd %s for %s",
				    host_address_to_string (it->second),
				    bfd_get_filename (it->second));
	    close (fd);
	    return vorn_bfd_ref_ptr::new_reference (it->second);
	  }
    }

  bfd *abfd = bfd_fopen (name, target, "rb", fd);
  if (abfd == nullptr)
    return vorn_bfd_ref_ptr ();

  bfd_cache_debug_printf ("Creating new bfd %s for %s",
			  host_address_to_string (abfd),
			  bfd_get_filename (abfd));

  if (bfd_sharing)
    vorn_bfd_cache->emplace (search.filename, abfd);

  return adopt (abfd, &st);
}

vorn_bfd_ref_ptr
vorn_bfd_fopen (const char *filename, const char *target, const char *mode,
		int fd)
{
  return adopt (bfd_fopen (filename, target, mode, fd));
}

vorn_bfd_ref_ptr
vorn_bfd_openr (const char *filename, const char *target)
{
  return adopt (bfd_openr (filename, target));
}

vorn_bfd_ref_ptr
vorn_bfd_openw (const char *filename, const char *target)
{
  return adopt (bfd_openw (filename, target));
}

vorn_bfd_ref_ptr
vorn_bfd_fdopenw (const char *filename, const char *target, int fd)
{
  return adopt (bfd_fdopenw (filename, target, fd));
}

/* Files over target memory.  */

struct target_buffer
{
  target_buffer (CORE_ADDR base, ULONGEST size)
    : m_base (base), m_size (size),
      m_filename (xstrprintf ("<in-memory@%s>", core_addr_to_string_nz (base)))
  {
  }

  CORE_ADDR m_base;
  ULONGEST m_size;
  vorn::unique_xmalloc_ptr<char> m_filename;
};

static void *
mem_bfd_iovec_open (bfd *abfd, void *closure)
{
  return closure;
}

static file_ptr
mem_bfd_iovec_pread (bfd *abfd, void *stream, void *buf, file_ptr nbytes,
		     file_ptr offset)
{
  target_buffer *buffer = (target_buffer *) stream;
  if (offset < 0 || (ULONGEST) offset >= buffer->m_size)
    return 0;
  if ((ULONGEST) (offset + nbytes) > buffer->m_size)
    nbytes = buffer->m_size - offset;
  if (target_read_memory (buffer->m_base + offset, (vorn_byte *) buf,
			  nbytes) != 0)
    return -1;
  return nbytes;
}

static int
mem_bfd_iovec_close (bfd *abfd, void *stream)
{
  delete (target_buffer *) stream;
  return 0;
}

static int
mem_bfd_iovec_stat (bfd *abfd, void *stream, struct stat *sb)
{
  target_buffer *buffer = (target_buffer *) stream;
  memset (sb, 0, sizeof (struct stat));
  sb->st_size = buffer->m_size;
  return 0;
}

vorn_bfd_ref_ptr
vorn_bfd_open_from_target_memory (CORE_ADDR addr, ULONGEST size,
				  const char *target)
{
  target_buffer *buffer = new target_buffer (addr, size);
  /* The name lives as long as the buffer, which the file's close frees;
     the library keeps its own copy of it.  */
  vorn_bfd_ref_ptr result
    = vorn_bfd_openr_iovec (buffer->m_filename.get (), target,
			    mem_bfd_iovec_open, buffer, mem_bfd_iovec_pread,
			    mem_bfd_iovec_close, mem_bfd_iovec_stat);
  return result;
}

/* Archives and inclusion.  */

void
vorn_bfd_mark_parent (bfd *child, bfd *parent)
{
  vorn_bfd_ref (child);
  vorn_bfd_data *gdata = bfd_data (child);
  if (gdata->archive_bfd == nullptr)
    {
      gdata->archive_bfd = parent;
      vorn_bfd_ref (parent);
    }
  else
    vorn_assert (gdata->archive_bfd == parent);
}

vorn_bfd_ref_ptr
vorn_bfd_openr_next_archived_file (bfd *archive, bfd *previous)
{
  bfd *result = bfd_openr_next_archived_file (archive, previous);
  if (result != nullptr)
    vorn_bfd_mark_parent (result, archive);
  return vorn_bfd_ref_ptr (result);
}

void
vorn_bfd_record_inclusion (bfd *includer, bfd *includee)
{
  vorn_bfd_data *gdata = bfd_data (includer);
  gdata->included_bfds.push_back (vorn_bfd_ref_ptr::new_reference (includee));
}

/* Section contents.  */

const vorn_byte *
vorn_bfd_map_section (asection *sectp, bfd_size_type *size)
{
  vorn_assert ((sectp->flags & SEC_RELOC) == 0);
  vorn_assert (size != nullptr);

  bfd *abfd = sectp->owner;
  vorn_bfd_section_data *descriptor
    = (vorn_bfd_section_data *) bfd_section_userdata (sectp);
  if (descriptor == nullptr)
    {
      descriptor = (vorn_bfd_section_data *)
	bfd_zalloc (abfd, sizeof (vorn_bfd_section_data));
      bfd_set_section_userdata (sectp, descriptor);
    }
  if (descriptor->data != nullptr)
    {
      *size = descriptor->size;
      return (const vorn_byte *) descriptor->data;
    }

  static long pagesize;
  if (pagesize == 0)
    pagesize = getpagesize ();

  descriptor->size = bfd_section_size (sectp);

  /* Large sections stored as they are are mapped instead of copied.  */
  if (!bfd_is_section_compressed (abfd, sectp)
      && descriptor->size > 4 * (bfd_size_type) pagesize)
    {
      descriptor->data = bfd_mmap (abfd, 0, descriptor->size, PROT_READ,
				   MAP_PRIVATE, sectp->filepos,
				   &descriptor->map_addr,
				   &descriptor->map_len);
      if ((caddr_t) descriptor->data != MAP_FAILED
	  && descriptor->data != nullptr)
	{
	  posix_madvise (descriptor->map_addr, descriptor->map_len,
			 POSIX_MADV_WILLNEED);
	  *size = descriptor->size;
	  return (const vorn_byte *) descriptor->data;
	}
      /* Read it instead.  */
      memset (descriptor, 0, sizeof (*descriptor));
      descriptor->size = bfd_section_size (sectp);
    }

  bfd_byte *data = nullptr;
  if (!bfd_get_full_section_contents (abfd, sectp, &data))
    {
      xfree (data);
      vorn_bfd_rethrow_pending ();
      warning (_("Can't read data for section '%s' in file '%s'"),
	       bfd_section_name (sectp), bfd_get_filename (abfd));
      /* The record stays empty, so a later call tries again.  */
      descriptor->size = 0;
      *size = 0;
      return nullptr;
    }
  descriptor->data = data;

  vorn_assert (descriptor->data != nullptr);
  *size = descriptor->size;
  return (const vorn_byte *) descriptor->data;
}

/* The CRC of ABFD's whole file, or false after a warning.  */

static bool
get_file_crc (bfd *abfd, unsigned long *file_crc_return)
{
  unsigned long file_crc = 0;

  if (bfd_seek (abfd, 0, SEEK_SET) != 0)
    {
      vorn_bfd_rethrow_pending ();
      warning (_("Problem reading \"%s\" for CRC: %s"),
	       bfd_get_filename (abfd), bfd_errmsg (bfd_get_error ()));
      return false;
    }

  vorn_byte buffer[8 * 1024];
  bfd_size_type count;
  do
    {
      count = bfd_bread (buffer, sizeof (buffer), abfd);
      if (count == (bfd_size_type) -1)
	{
	  vorn_bfd_rethrow_pending ();
	  warning (_("Problem reading \"%s\" for CRC: %s"),
		   bfd_get_filename (abfd), bfd_errmsg (bfd_get_error ()));
	  return false;
	}
      file_crc = bfd_calc_gnu_debuglink_crc32 (file_crc, buffer, count);
    }
  while (count != 0);

  *file_crc_return = file_crc;
  return true;
}

bool
vorn_bfd_crc (bfd *abfd, unsigned long *crc_out)
{
  vorn_bfd_data *gdata = bfd_data (abfd);

  if (!gdata->crc_computed)
    {
      if (!get_file_crc (abfd, &gdata->crc))
	return false;
      gdata->crc_computed = 1;
    }

  *crc_out = gdata->crc;
  return true;
}

vorn::unique_xmalloc_ptr<char>
vorn_bfd_get_debug_link (bfd *abfd, unsigned long *crc32_out)
{
  asection *sect = bfd_get_section_by_name (abfd, ".gnu_debuglink");
  if (sect == nullptr || (bfd_section_flags (sect) & SEC_HAS_CONTENTS) == 0)
    return nullptr;

  /* A name of at least one byte, its NUL and the CRC.  */
  bfd_size_type size = bfd_section_size (sect);
  ufile_ptr file_size = bfd_get_file_size (abfd);
  if (size < 8 || (file_size != 0 && size > file_size))
    return nullptr;

  std::vector<vorn_byte> contents;
  if (!vorn_bfd_get_full_section_contents (abfd, sect, &contents))
    return nullptr;

  const char *name = (const char *) contents.data ();
  size_t name_len = strnlen (name, size);
  size_t crc_offset = (name_len + 4) & ~(size_t) 3;
  if (name_len == 0 || crc_offset + 4 > size)
    return nullptr;

  *crc32_out = bfd_get_32 (abfd, contents.data () + crc_offset);
  return vorn::unique_xmalloc_ptr<char> (xstrndup (name, name_len));
}

bool
vorn_bfd_get_full_section_contents (bfd *abfd, asection *section,
				    std::vector<vorn_byte> *contents)
{
  bfd_size_type section_size = bfd_section_size (section);
  contents->resize (section_size);
  bool ok = bfd_get_section_contents (abfd, section, contents->data (), 0,
				      section_size);
  vorn_bfd_rethrow_pending ();
  return ok;
}

std::string
vorn_bfd_errmsg (bfd_error_type error_tag, char **matching)
{
  if (error_tag != bfd_error_file_ambiguously_recognized || matching == nullptr)
    return bfd_errmsg (error_tag);

  std::string ret (bfd_errmsg (error_tag));
  ret += _(".\nMatching formats:");
  for (char **p = matching; *p != nullptr; p++)
    {
      ret += " ";
      ret += *p;
    }
  ret += ".\nUse \"set tolvtarget format-name\" to specify the format.";

  xfree (matching);
  return ret;
}

int
vorn_bfd_count_sections (bfd *abfd)
{
  return bfd_count_sections (abfd) + 4;
}

bool
vorn_bfd_requires_relocations (bfd *abfd)
{
  vorn_bfd_data *gdata = bfd_data (abfd);

  if (!gdata->relocation_computed)
    {
      for (asection *sect = abfd->sections; sect != nullptr;
	   sect = sect->next)
	if ((sect->flags & SEC_RELOC) != 0)
	  {
	    gdata->needs_relocations = 1;
	    break;
	  }
      gdata->relocation_computed = 1;
    }

  return gdata->needs_relocations != 0;
}

void
vorn_bfd_iterate_all
  (vorn::function_view<void (bfd *abfd, const vorn_bfd_data *data)> fn)
{
  for (bfd *abfd : all_bfds)
    fn (abfd, bfd_data (abfd));
}

/* The library's error output, each distinct message once per inferior.  */

static bfd_error_handler_type default_bfd_error_handler;

static std::unordered_map<const inferior *, std::map<std::string, int>>
  bfd_error_string_counts;

static void ATTRIBUTE_PRINTF (1, 0)
vorn_bfd_error_handler (const char *fmt, va_list ap)
{
  va_list ap_copy;
  va_copy (ap_copy, ap);
  const std::string str = string_vprintf (fmt, ap_copy);
  va_end (ap_copy);

  int &count = bfd_error_string_counts[current_inferior ()][str];
  if (++count > 1)
    return;

  /* The library's own handler prints it, with its own prefix.  */
  default_bfd_error_handler (fmt, ap);
}

static void
maintenance_info_bfds (const char *arg, int from_tty)
{
  struct ui_out *uiout = current_uiout;

  ui_out_emit_table table_emitter (uiout, 3, -1, "bfds");
  uiout->table_header (10, ui_left, "refcount", "Refcount");
  uiout->table_header (18, ui_left, "addr", "Address");
  uiout->table_header (40, ui_left, "filename", "Filename");

  uiout->table_body ();
  for (bfd *abfd : all_bfds)
    {
      vorn_bfd_data *gdata = bfd_data (abfd);
      ui_out_emit_tuple tuple_emitter (uiout, nullptr);
      uiout->field_signed ("refcount", gdata->refc);
      uiout->field_string ("addr", host_address_to_string (abfd));
      uiout->field_string ("filename", bfd_get_filename (abfd),
			   file_name_style.style ());
      uiout->text ("\n");
    }
}

void _initialize_vorn_bfd ();
void
_initialize_vorn_bfd ()
{
  add_cmd ("bfds", class_maintenance, maintenance_info_bfds, _("\
List the BFDs that are currently open."),
	   &maintenanceinfolist);

  add_setshow_boolean_cmd ("bfd-sharing", no_class,
			   &bfd_sharing, _("\
Set whether vorn will share bfds that appear to be the same file."), _("\
Show whether vorn will share bfds that appear to be the same file."), _("\
When enabled vorn will reuse existing bfds rather than reopening the\n\
same file.  To decide if two files are the same then vorn compares the\n\
filename, file size, file modification time, and file inode."),
			   nullptr,
			   &show_bfd_sharing,
			   &maintenance_set_cmdlist,
			   &maintenance_show_cmdlist);

  add_setshow_boolean_cmd ("bfd-cache", class_maintenance,
			   &debug_bfd_cache,
			   _("Set bfd cache debugging."),
			   _("Show bfd cache debugging."),
			   _("\
When non-zero, bfd cache specific debugging is enabled."),
			   nullptr,
			   &show_bfd_cache_debug,
			   &setdebuglist, &showdebuglist);

  default_bfd_error_handler = bfd_set_error_handler (vorn_bfd_error_handler);

  vorn::observers::inferior_removed.attach
    ([] (inferior *inf) { bfd_error_string_counts.erase (inf); },
     "vorn_bfd");
}
