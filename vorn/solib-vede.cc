// GPU code objects as shared libraries: the device debugger library's
// code-object list joined after the host libraries, code objects opened
// by their URI from a file or from process memory, and their sections
// moved by their load address.
#include "vorn/defs.h"
#include "vorn/solib-vede.h"

#include <elf.h>
#include <sys/stat.h>

#include <map>

#include "vorn/amd-dbgapi-target.h"
#include "vorn/amdgpu-tdep.h"
#include "vorn/extension.h"
#include "vorn/gpu-elf.h"
#include "vorn/inferior.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/progspace.h"
#include "vorn/solib-svr4.h"
#include "vorn/solib.h"
#include "vorn/solist.h"
#include "vorn/symfile.h"
#include "vorn/target.h"
#include "vorn/vornarch.h"
#include "vornsupport/fileio.h"

/* The code objects of one inferior's process.  */

struct solib_info
{
  // Frees the entries still held when the record is destroyed; without it the list, which nothing
  // else owns, would leak.
  ~solib_info ();

  // This is the master list, rebuilt by vede_update_solib_list. The generic layer is handed copies
  // of its entries by vede_solib_current_sos, because it frees or keeps whatever it is given.
  so_list *solib_list = nullptr;
};

static const registry<inferior>::key<solib_info> vede_solib_data;

// All null until vede_update_solib_list first gets a code-object list; a null current_sos serves
// as the "not filled in yet" mark.
static struct target_so_ops vede_solib_ops;

/* Memory code objects are copied whole, so their size is bounded.  */
static constexpr ULONGEST max_memory_code_object_size = 256ul << 20;
// Reading 2.5 MiB takes three requests of 1 MiB, 1 MiB and 0.5 MiB.
static constexpr ULONGEST memory_code_object_chunk = 1ul << 20;

static void
vede_free_solib_list (solib_info *info)
{
  while (info->solib_list != nullptr)
    {
      // The successor is saved first, since free_so releases the entry that holds the link. The
      // head is moved on at each step, so the list ends up null and can be filled again or freed
      // twice without harm.
      so_list *next = info->solib_list->next;
      free_so (info->solib_list);
      info->solib_list = next;
    }
}

solib_info::~solib_info ()
{
  vede_free_solib_list (this);
}

// Creates the record on first request, so callers use the result without a null check and an
// inferior without GPU code simply has an empty list.
static solib_info *
get_solib_info (inferior *inf)
{
  solib_info *info = vede_solib_data.get (inf);
  if (info == nullptr)
    info = vede_solib_data.emplace (inf);
  return info;
}

/* Section relocation: GPU code by its load address.  */

static void
vede_solib_relocate_section_addresses (so_list *so, target_section *sec)
{
  // The choice is made from the file that owns the section, not from the library's name, so host
  // and GPU entries can share one list and one operation.
  bfd *abfd = sec->the_bfd_section->owner;
  /* A code object of a machine the library does not know has no
     architecture, and is GPU code all the same.  */
  struct vornarch *arch = abfd != nullptr ? vornarch_from_bfd (abfd) : nullptr;
  if (abfd != nullptr
      && ((arch != nullptr && is_amdgpu_arch (arch)) || is_amdgcn_bfd (abfd)))
    {
      lm_info_svr4 *li = static_cast<lm_info_svr4 *> (so->lm_info);
      // One displacement applies to the whole object: with a load address of 0x7000, a section at
      // 0x1000 up to 0x1800 becomes 0x8000 up to 0x8800. Both ends must move together or address
      // lookups in the section fail.
      sec->addr += li->l_addr;
      sec->endaddr += li->l_addr;
      return;
    }
  svr4_so_ops.relocate_section_addresses (so, sec);
}

/* The joined list: host libraries, then a copy of the GPU list.  */

static so_list *
vede_solib_current_sos ()
{
  so_list *head = svr4_so_ops.current_sos ();

  solib_info *info = get_solib_info (current_inferior ());
  // TAIL points at the link to fill next, first the head and then each copy's next field, so the
  // copies keep the master list's order without a special case for the first one.
  so_list *copy_head = nullptr, **tail = &copy_head;
  for (so_list *so = info->solib_list; so != nullptr; so = so->next)
    {
      so_list *copy = XCNEW (so_list);
      *copy = *so;
      // The structure copy brought along the master entry's link; left in place, the last links
      // would lead the caller into the master list and it would free entries still owned here.
      copy->next = nullptr;
      // The load address record is duplicated as well, because the copy and the master entry are
      // freed separately and must not share one pointer.
      copy->lm_info = new lm_info_svr4
	(*static_cast<lm_info_svr4 *> (so->lm_info));
      *tail = copy;
      tail = &copy->next;
    }

  if (head == nullptr)
    return copy_head;
  // The host list belongs to the caller from here on, so the copies can be hung directly on its
  // last entry.
  so_list *last = head;
  while (last->next != nullptr)
    last = last->next;
  last->next = copy_head;
  return head;
}

void
vede_update_solib_list ()
{
  inferior *inf = current_inferior ();
  amd_dbgapi_process_id_t process_id = get_amd_dbgapi_process_id (inf);
  // No GPU process is attached to this inferior: the stored list is left as it is and the joined
  // operations are not installed.
  if (process_id.handle == AMD_DBGAPI_PROCESS_NONE.handle)
    return;

  solib_info *info = get_solib_info (inf);
  // Emptied before the library is asked, so that a failing query leaves no code objects listed
  // rather than outdated ones.
  vede_free_solib_list (info);
  so_list **link = &info->solib_list;

  amd_dbgapi_code_object_id_t *code_object_list;
  size_t count;
  amd_dbgapi_status_t status
    = amd_dbgapi_process_code_object_list (process_id, &count,
					   &code_object_list, nullptr);
  // Returning here also skips installing the operations, so the architecture keeps the ones it has
  // and a later call can still install them.
  if (status != AMD_DBGAPI_STATUS_SUCCESS)
    {
      warning (_("amd_dbgapi_process_code_object_list failed (%s)"),
	       get_status_string (status));
      return;
    }

  for (size_t i = 0; i < count; ++i)
    {
      CORE_ADDR l_addr;
      char *uri_bytes;
      // The address is asked for first and the URI second, so a failure of either leaves no URI
      // string to release. Such a code object is skipped and the others are still listed.
      if (amd_dbgapi_code_object_get_info
	    (code_object_list[i], AMD_DBGAPI_CODE_OBJECT_INFO_LOAD_ADDRESS,
	     sizeof (l_addr), &l_addr) != AMD_DBGAPI_STATUS_SUCCESS
	  || amd_dbgapi_code_object_get_info
	       (code_object_list[i], AMD_DBGAPI_CODE_OBJECT_INFO_URI_NAME,
		sizeof (uri_bytes), &uri_bytes) != AMD_DBGAPI_STATUS_SUCCESS)
	continue;

      so_list *so = XCNEW (so_list);
      lm_info_svr4 *li = new lm_info_svr4;
      li->l_addr = l_addr;
      so->lm_info = li;
      // The URI is cut to the space in so_name, one byte being kept for the terminator written
      // below. vede_solib_bfd_open later receives this stored name, not the library's string.
      size_t name_len = strnlen (uri_bytes, sizeof (so->so_name) - 1);
      memcpy (so->so_name, uri_bytes, name_len);
      so->so_name[name_len] = '\0';
      xfree (uri_bytes);
      /* Two code objects of one URI stay two entries.  */
      xsnprintf (so->so_original_name, sizeof (so->so_original_name),
		 "code_object_%ld", (long) code_object_list[i].handle);

      *link = so;
      link = &so->next;
    }

  xfree (code_object_list);

  if (vede_solib_ops.current_sos == nullptr)
    {
      // The host's table is copied whole before the overrides, so each operation not replaced
      // below behaves as for host libraries. Doing it after them would wipe them out.
      vede_solib_ops = svr4_so_ops;
      vede_solib_ops.current_sos = vede_solib_current_sos;
      vede_solib_ops.solib_create_inferior_hook
	= vede_solib_create_inferior_hook;
      vede_solib_ops.bfd_open = vede_solib_bfd_open;
      vede_solib_ops.relocate_section_addresses
	= vede_solib_relocate_section_addresses;
      vede_solib_ops.handle_event = vede_solib_handle_event;

      /* From now on that architecture lists both kinds.  */
      set_vornarch_so_ops (current_inferior ()->vornarch, &vede_solib_ops);
    }
}

void
vede_solib_handle_event ()
{
  // The host's handler is optional, hence the check. The code-object list is refreshed before
  // handle_solib_event goes on to solib_add, which reads it through vede_solib_current_sos.
  if (svr4_so_ops.handle_event != nullptr)
    svr4_so_ops.handle_event ();
  vede_update_solib_list ();
}

void
vede_solib_create_inferior_hook (int from_tty)
{
  // Entries from an earlier run would otherwise be listed for the new program until the next
  // refresh.
  vede_free_solib_list (get_solib_info (current_inferior ()));
  svr4_so_ops.solib_create_inferior_hook (from_tty);
}

static void
vede_solib_target_inferior_created (inferior *inf)
{
  // Freed here explicitly because vede_update_solib_list returns early, without touching the list,
  // when the inferior has no GPU process.
  vede_free_solib_list (get_solib_info (inf));
  vede_update_solib_list ();

  /* Code objects already loaded (after an attach, say) appear now.  */
  current_program_space->clear_solib_cache ();
  // Goes through update_solib_list, which calls the joined current_sos and maps what was just
  // read; it must therefore come after the refresh.
  solib_add (nullptr, 0, auto_solib_add);
}

/* The code-object URI.  */

/* A number with automatic base; "Failed to parse integer." when it
   does not fit.  */

static ULONGEST
parse_uri_number (const std::string &text)
{
  return try_strtoulst (text);
}

std::string
vede_percent_decode (std::string_view text)
{
  std::string decoded;
  for (size_t i = 0; i < text.size (); ++i)
    {
      // An escape needs two hex digits after the sign; anything else is copied unchanged. In "a%2"
      // the sign is at index 1 and 1 + 2 is not below the length 3, so the text stays "a%2".
      if (text[i] == '%' && i + 2 < text.size ()
	  && isxdigit ((unsigned char) text[i + 1])
	  && isxdigit ((unsigned char) text[i + 2]))
	{
	  decoded += (char) std::stoi (std::string (text.substr (i + 1, 2)),
				       nullptr, 16);
	  // Skips the two digits, and the loop's own step passes the sign: "%2F" gives one '/' and
	  // goes on after the F.
	  i += 2;
	}
      else
	decoded += text[i];
    }
  return decoded;
}

vede_uri
vede_parse_uri (std::string_view uri)
{
  vede_uri result;
  size_t colon = uri.find ("://");
  std::string_view protocol = uri.substr (0, colon);
  for (char c : protocol)
    result.protocol += tolower ((unsigned char) c);
  if (colon == std::string_view::npos)
    return result;

  std::string_view rest = uri.substr (colon + 3);
  size_t params_at = rest.find_first_of ("#?");
  result.raw_path = std::string (rest.substr (0, params_at));
  result.path = vede_percent_decode (result.raw_path);
  if (params_at == std::string_view::npos)
    return result;

  std::string_view params = rest.substr (params_at + 1);
  while (!params.empty ())
    {
      // Without a further '&' the token is the rest and PARAMS becomes empty, which ends the loop.
      // Tokens without '=' are ignored, and values are not percent-decoded.
      size_t amp = params.find ('&');
      std::string_view token = params.substr (0, amp);
      params = amp == std::string_view::npos ? std::string_view ()
	: params.substr (amp + 1);
      size_t eq = token.find ('=');
      if (eq == std::string_view::npos)
	continue;
      /* The first of a name given twice counts.  */
      result.params.emplace (std::string (token.substr (0, eq)),
			     std::string (token.substr (eq + 1)));
    }
  return result;
}

/* Streams behind a code object's BFD.  */

struct vede_code_object_stream
{
  // A copied file stream would close the same descriptor a second time.
  DISABLE_COPY_AND_ASSIGN (vede_code_object_stream);

  vede_code_object_stream () = default;
  // Virtual because vede_bfd_iovec_close deletes the stream through this base type.
  virtual ~vede_code_object_stream () = default;

  // Returns the number of bytes read, which may be fewer than asked for at the end of the data, or
  // -1 with the BFD error set. OFFSET counts from the start of the code object, not of the file
  // around it.
  virtual file_ptr read (bfd *abfd, void *buf, file_ptr size,
			 file_ptr offset) = 0;
  // The size in bytes, or -1 with the BFD error set.
  virtual LONGEST size () = 0;
};

// Serves a code object embedded in a file of the target. It takes over the descriptor, which is
// closed in the destructor.
struct vede_code_object_stream_file final : public vede_code_object_stream
{
  vede_code_object_stream_file (inferior *inf, int fd, ULONGEST offset,
				ULONGEST size)
    : m_inf (inf), m_fd (fd), m_offset (offset), m_size (size)
  {}

  ~vede_code_object_stream_file () override
  {
    fileio_error target_errno;
    target_fileio_close (m_fd, &target_errno);
  }

  file_ptr read (bfd *abfd, void *buf, file_ptr size,
		 file_ptr offset) override
  {
    file_ptr nbytes = 0;
    // One request may return less than was asked, so the loop continues behind what it already
    // has: if 4096 bytes are wanted and 1000 arrive, the next request is for 3096 bytes at offset
    // + 1000.
    while (size > 0)
      {
	QUIT;

	fileio_error target_errno;
	file_ptr bytes_read
	  = target_fileio_pread (m_fd, (vorn_byte *) buf + nbytes, size,
				 m_offset + offset + nbytes, &target_errno);
	if (bytes_read == 0)
	  break;
	if (bytes_read < 0)
	  {
	    // errno is set in host terms because BFD builds the message for bfd_error_system_call from
	    // it.
	    errno = fileio_error_to_host (target_errno);
	    bfd_set_error (bfd_error_system_call);
	    return -1;
	  }
	nbytes += bytes_read;
	size -= bytes_read;
      }
    return nbytes;
  }

  LONGEST size () override
  {
    // Zero means the URI gave no size: the object then runs to the end of the file. For a file of
    // 10000 bytes and an offset of 4096 that is 5904, kept so that the file is asked only once.
    if (m_size == 0)
      {
	fileio_error target_errno;
	struct stat stat;
	if (target_fileio_fstat (m_fd, &stat, &target_errno) < 0)
	  {
	    errno = fileio_error_to_host (target_errno);
	    bfd_set_error (bfd_error_system_call);
	    return -1;
	  }
	/* Check that the offset is valid.  */
	if (m_offset >= (ULONGEST) stat.st_size)
	  {
	    bfd_set_error (bfd_error_bad_value);
	    return -1;
	  }
	m_size = stat.st_size - m_offset;
      }
    return m_size;
  }

private:
  /* The inferior the file was opened in.  */
  [[maybe_unused]] inferior *m_inf;
  int m_fd;
  ULONGEST m_offset;
  ULONGEST m_size;
};

struct vede_code_object_stream_memory final : public vede_code_object_stream
{
  explicit vede_code_object_stream_memory (vorn::byte_vector buffer)
    : m_objfile_image (std::move (buffer))
  {}

  file_ptr read (bfd *abfd, void *buf, file_ptr size,
		 file_ptr offset) override
  {
    // The sign is tested first, as a negative offset converted to size_t would be a huge number.
    if (offset < 0 || (size_t) offset >= m_objfile_image.size ())
      return 0;
    // With an image of 100 bytes, a request for 20 at offset 90 yields 10.
    size = std::min<file_ptr> (size, m_objfile_image.size () - offset);
    memcpy (buf, m_objfile_image.data () + offset, size);
    return size;
  }

  LONGEST size () override { return m_objfile_image.size (); }

private:
  vorn::byte_vector m_objfile_image;
};

/* Copies SIZE bytes of INF's memory at ADDR into BUFFER, a bounded
   chunk at a time, so that a bad size fails without a huge read.  */

static bool
read_code_object_from_memory (CORE_ADDR addr, ULONGEST size,
			      vorn::byte_vector &buffer)
{
  buffer.resize (0);
  for (ULONGEST done = 0; done < size;)
    {
      ULONGEST chunk = std::min (memory_code_object_chunk, size - done);
      // The buffer grows only as far as the next chunk, so memory is used in step with reads that
      // succeed. After a failure it holds partial data, which the caller drops.
      buffer.resize (done + chunk);
      if (target_read_memory (addr + done, buffer.data () + done, chunk) != 0)
	return false;
      done += chunk;
    }
  return true;
}

// Called by BFD while the file is opened. The stream returned is owned by the BFD and released in
// vede_bfd_iovec_close; null means failure, with the BFD error set for the message in
// vede_solib_bfd_open.
static void *
vede_bfd_iovec_open (bfd *abfd, void *inferior_void)
{
  inferior *inf = static_cast<inferior *> (inferior_void);
  std::string uri (bfd_get_filename (abfd));
  vede_uri parsed = vede_parse_uri (uri);

  try
    {
      ULONGEST offset = 0, size = 0;
      auto offset_it = parsed.params.find ("offset");
      if (offset_it != parsed.params.end ())
	offset = parse_uri_number (offset_it->second);
      auto size_it = parsed.params.find ("size");
      if (size_it != parsed.params.end ())
	{
	  size = parse_uri_number (size_it->second);
	  // An explicit zero is refused because 0 already stands for "no size given".
	  if (size == 0)
	    error (_("Invalid size value"));
	}

      if (parsed.protocol == "file")
	{
	  fileio_error target_errno;
	  int fd = target_fileio_open (static_cast<struct inferior *> (inf),
				       parsed.path.c_str (), 0, 0, false,
				       &target_errno);
	  if (fd == -1)
	    {
	      errno = fileio_error_to_host (target_errno);
	      bfd_set_error (bfd_error_system_call);
	      return nullptr;
	    }
	  return new vede_code_object_stream_file (inf, fd, offset, size);
	}

      if (parsed.protocol == "memory")
	{
	  errno = 0;
	  char *end;
	  // Here the path part is the process id, in decimal or with a 0x prefix. strtoull reports
	  // overflow only through errno, which is why it is cleared first.
	  ULONGEST pid = strtoull (parsed.raw_path.c_str (), &end, 0);
	  if (errno != 0)
	    error (_("Failed to parse integer."));
	  // The address means something only in the process that loaded the object; read in another
	  // one it would yield unrelated bytes.
	  if (pid != (ULONGEST) inf->pid)
	    {
	      warning (_("`%s': code object is from another inferior"),
		       uri.c_str ());
	      bfd_set_error (bfd_error_bad_value);
	      return nullptr;
	    }

	  /* The size and the offset come from the program: keep the copy
	     bounded and the range inside the address space.  */
	  if (size > max_memory_code_object_size)
	    {
	      warning (_("`%s': code object is too large"), uri.c_str ());
	      bfd_set_error (bfd_error_bad_value);
	      return nullptr;
	    }
	  // Unsigned addition wraps: offset 0xfffffffffffff000 with size 0x2000 sums to 0x1000, which
	  // is below the offset and so is rejected.
	  if (offset + size < offset)
	    {
	      warning (_("`%s': code object lies outside the address space"),
		       uri.c_str ());
	      bfd_set_error (bfd_error_bad_value);
	      return nullptr;
	    }

	  vorn::byte_vector buffer;
	  if (!read_code_object_from_memory (offset, size, buffer))
	    {
	      warning (_("Failed to copy the code object from the inferior"));
	      bfd_set_error (bfd_error_bad_value);
	      return nullptr;
	    }
	  return new vede_code_object_stream_memory (std::move (buffer));
	}

      warning (_("`%s': protocol not supported: %s"), uri.c_str (),
	       parsed.protocol.c_str ());
      bfd_set_error (bfd_error_bad_value);
      return nullptr;
    }
  catch (const vorn_exception_quit &ex)
    {
      // The exception must not travel through BFD's C code, so the user's interrupt is recorded
      // again to be acted on later, and the open just fails.
      set_quit_flag ();
      bfd_set_error (bfd_error_bad_value);
      return nullptr;
    }
  catch (const vorn_exception &ex)
    {
      bfd_set_error (bfd_error_bad_value);
      return nullptr;
    }
}

static int
vede_bfd_iovec_close (bfd *nbfd, void *data)
{
  delete static_cast<vede_code_object_stream *> (data);
  return 0;
}

static file_ptr
vede_bfd_iovec_pread (bfd *abfd, void *data, void *buf, file_ptr size,
		      file_ptr offset)
{
  return static_cast<vede_code_object_stream *> (data)->read (abfd, buf, size,
							      offset);
}

static int
vede_bfd_iovec_stat (bfd *abfd, void *data, struct stat *sb)
{
  // The size comes from the stream, so BFD sees the code object's own extent and not that of the
  // file containing it.
  LONGEST size = static_cast<vede_code_object_stream *> (data)->size ();
  if (size == -1)
    return -1;
  memset (sb, '\0', sizeof (struct stat));
  sb->st_size = size;
  return 0;
}

vorn_bfd_ref_ptr
vede_solib_bfd_open (const char *pathname)
{
  /* Host libraries go the usual way.  */
  if (strstr (pathname, "://") == nullptr)
    return svr4_so_ops.bfd_open (pathname);

  // The fallback lets a code object be opened as plain 64-bit little-endian ELF when no GPU target
  // name is available.
  const char *target = gpu_bfd_target_name ();
  vorn_bfd_ref_ptr abfd
    (vorn_bfd_openr_iovec (pathname, target != nullptr ? target : "elf64-little",
			   vede_bfd_iovec_open, current_inferior (),
			   vede_bfd_iovec_pread, vede_bfd_iovec_close,
			   vede_bfd_iovec_stat));
  if (abfd == nullptr)
    error (_("Could not open `%s' as an executable file: %s"), pathname,
	   bfd_errmsg (bfd_get_error ()));

  if (!bfd_check_format (abfd.get (), bfd_object))
    error (_("`%s': not in executable format: %s"),
	   bfd_get_filename (abfd.get ()), bfd_errmsg (bfd_get_error ()));

  unsigned char ident[EI_NIDENT];
  if (!gpu_elf_ident (abfd.get (), ident))
    error (_("`%s': not in executable format: %s"),
	   bfd_get_filename (abfd.get ()), bfd_errmsg (bfd_get_error ()));

  unsigned char osabi = ident[EI_OSABI];
  unsigned char osabiversion = ident[EI_ABIVERSION];

  /* The HSA OS ABI, version 3 and later of the code objects.  */
  if (osabi != ELFOSABI_AMDGPU_HSA)
    error (_("`%s': ELF file OS ABI is not supported (%d)."),
	   bfd_get_filename (abfd.get ()), osabi);
  if (osabiversion < 1)
    error (_("`%s': ELF file HSA OS ABI version is not supported (%d)."),
	   bfd_get_filename (abfd.get ()), osabiversion);

  return abfd;
}

void _initialize_vede_solib ();
void
_initialize_vede_solib ()
{
  /* Runs after the GPU target attached to the new process.  */
  vorn::observers::inferior_created.attach
    (vede_solib_target_inferior_created, "solib-vede",
     { &get_amd_dbgapi_target_inferior_created_observer_token () });
}
