// Files on the remote system: the vFile packets behind the target's file
// operations, their read-ahead cache, and "remote put", "remote get" and
// "remote delete".

#include "vorn/defs.h"
#include "vorn/remote-internal.h"

#include "vorn/buildargv.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/main.h"
#include "vorn/utils.h"
#include "vornsupport/common-utils.h"
#include "vornsupport/fileio.h"
#include "vornsupport/filestuff.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/rsp-low.h"

#include <errno.h>
#include <string.h>
#include <climits>
#include <sys/stat.h>

/* Appenders of a request under construction, bounded by *REMAINING.  */

static void
remote_buffer_add_text (std::string *packet, int *remaining,
			const std::string &text)
{
  if ((int) text.size () > *remaining)
    error (_("Packet too long for target."));
  *packet += text;
  *remaining -= text.size ();
}

static void
remote_buffer_add_hex_bytes (std::string *packet, int *remaining,
			     const vorn_byte *bytes, int len)
{
  remote_buffer_add_text (packet, remaining, bin2hex (bytes, len));
}

static void
remote_buffer_add_hex_int (std::string *packet, int *remaining,
			   ULONGEST value)
{
  char digits[32];
  hexnumstr (digits, value);
  remote_buffer_add_text (packet, remaining, digits);
}

int
remote_target::remote_hostio_send_command (const std::string &packet,
					   int which_packet,
					   fileio_error *remote_errno,
					   const char **attachment,
					   int *attachment_len)
{
  remote_state *rs = get_remote_state ();
  int ret, bytes_read;
  const char *attachment_tmp;

  if (packet_support (which_packet) == PACKET_DISABLE)
    {
      *remote_errno = FILEIO_ENOSYS;
      return -1;
    }

  putpkt_binary (packet.data (), packet.size ());
  bytes_read = getpkt_sane (&rs->buf, 0);

  /* No reply: the stub lost the request.  */
  if (bytes_read < 0)
    {
      *remote_errno = FILEIO_EINVAL;
      return -1;
    }

  switch (packet_ok (rs->buf.data (), &remote_protocol_packets[which_packet]))
    {
    case PACKET_ERROR:
      *remote_errno = FILEIO_EINVAL;
      return -1;
    case PACKET_UNKNOWN:
      *remote_errno = FILEIO_ENOSYS;
      return -1;
    case PACKET_OK:
      break;
    }

  if (remote_hostio_parse_result (rs->buf.data (), &ret, remote_errno,
				  &attachment_tmp))
    {
      *remote_errno = FILEIO_EINVAL;
      return -1;
    }

  /* An attachment is there exactly when the caller wants one.  */
  if ((attachment_tmp == NULL && attachment != NULL)
      || (attachment_tmp != NULL && attachment == NULL))
    {
      *remote_errno = FILEIO_EINVAL;
      return -1;
    }

  if (attachment_tmp != NULL)
    {
      *attachment = attachment_tmp;
      *attachment_len = bytes_read - (*attachment - rs->buf.data ());
    }

  return ret;
}

int
remote_hostio_parse_result (const char *buffer, int *retcode,
			    fileio_error *remote_errno,
			    const char **attachment)
{
  char *p, *p2;

  *remote_errno = FILEIO_SUCCESS;
  *attachment = NULL;

  if (buffer[0] != 'F')
    return -1;

  errno = 0;
  *retcode = strtol (&buffer[1], &p, 16);
  if (errno != 0 || p == &buffer[1])
    return -1;

  /* An optional error number.  */
  if (*p == ',')
    {
      errno = 0;
      *remote_errno = (fileio_error) strtol (p + 1, &p2, 16);
      if (errno != 0 || p + 1 == p2)
	return -1;
      p = p2;
    }

  /* An optional attachment.  */
  if (*p == ';')
    {
      *attachment = p + 1;
      return 0;
    }
  else if (*p == '\0')
    return 0;
  else
    return -1;
}

int
remote_target::remote_hostio_set_filesystem (inferior *inf,
					     fileio_error *remote_errno)
{
  remote_state *rs = get_remote_state ();
  int required_pid = (inf == NULL || inf->fake_pid_p) ? 0 : inf->pid;

  if (packet_support (PACKET_vFile_setfs) == PACKET_DISABLE)
    return 0;

  if (rs->fs_pid != -1 && required_pid == rs->fs_pid)
    return 0;

  int left = get_remote_packet_size () - 1;
  std::string packet = "vFile:setfs:";
  remote_buffer_add_hex_int (&packet, &left, required_pid);

  int ret = remote_hostio_send_command (packet, PACKET_vFile_setfs,
					remote_errno, NULL, NULL);

  if (packet_support (PACKET_vFile_setfs) == PACKET_DISABLE)
    return 0;

  if (ret == 0)
    rs->fs_pid = required_pid;

  return ret;
}

int
remote_target::fileio_open (inferior *inf, const char *filename, int flags,
			    int mode, int warn_if_slow,
			    fileio_error *remote_errno)
{
  int left = get_remote_packet_size () - 1;

  if (warn_if_slow)
    {
      static bool warning_issued = false;

      vorn_printf (_("Reading %s from remote target...\n"), filename);

      if (!warning_issued)
	{
	  warning (_("File transfers from remote targets can be slow."
		     " Use \"set sysroot\" to access files locally"
		     " instead."));
	  warning_issued = true;
	}
    }

  if (remote_hostio_set_filesystem (inf, remote_errno) != 0)
    return -1;

  std::string packet = "vFile:open:";
  remote_buffer_add_hex_bytes (&packet, &left, (const vorn_byte *) filename,
			       strlen (filename));
  remote_buffer_add_text (&packet, &left, ",");
  remote_buffer_add_hex_int (&packet, &left, flags);
  remote_buffer_add_text (&packet, &left, ",");
  remote_buffer_add_hex_int (&packet, &left, mode);

  return remote_hostio_send_command (packet, PACKET_vFile_open,
				     remote_errno, NULL, NULL);
}

void
remote_target::readahead_cache_invalidate_fd (int fd)
{
  readahead_cache *cache = &get_remote_state ()->readahead;
  if (cache->fd == fd)
    cache->fd = -1;
}

int
remote_target::fileio_pwrite (int fd, const vorn_byte *write_buf, int len,
			      ULONGEST offset, fileio_error *remote_errno)
{
  int left = get_remote_packet_size ();

  readahead_cache_invalidate_fd (fd);

  std::string packet = "vFile:pwrite:";
  remote_buffer_add_hex_int (&packet, &left, fd);
  remote_buffer_add_text (&packet, &left, ",");
  remote_buffer_add_hex_int (&packet, &left, offset);
  remote_buffer_add_text (&packet, &left, ",");

  std::vector<vorn_byte> escaped (left + 1);
  int out_len;
  int escaped_len = remote_escape_output (write_buf, len, 1, escaped.data (),
					  &out_len, left);
  packet.append ((const char *) escaped.data (), escaped_len);

  return remote_hostio_send_command (packet, PACKET_vFile_pwrite,
				     remote_errno, NULL, NULL);
}

int
remote_target::remote_hostio_pread_vFile (int fd, vorn_byte *read_buf,
					  int len, ULONGEST offset,
					  fileio_error *remote_errno)
{
  int left = get_remote_packet_size ();
  const char *attachment;
  int attachment_len;

  std::string packet = "vFile:pread:";
  remote_buffer_add_hex_int (&packet, &left, fd);
  remote_buffer_add_text (&packet, &left, ",");
  remote_buffer_add_hex_int (&packet, &left, len);
  remote_buffer_add_text (&packet, &left, ",");
  remote_buffer_add_hex_int (&packet, &left, offset);

  int ret = remote_hostio_send_command (packet, PACKET_vFile_pread,
					remote_errno, &attachment,
					&attachment_len);

  if (ret < 0)
    return ret;

  int read_len = remote_unescape_input ((const vorn_byte *) attachment,
					attachment_len, read_buf, len);
  if (read_len != ret)
    error (_("Read returned %d, but %d bytes."), ret, (int) read_len);

  return ret;
}

int
remote_target::fileio_pread (int fd, vorn_byte *read_buf, int len,
			     ULONGEST offset, fileio_error *remote_errno)
{
  remote_state *rs = get_remote_state ();
  readahead_cache *cache = &rs->readahead;

  auto from_cache = [&] ()
    {
      ULONGEST max = cache->offset + cache->buf.size ();
      if (cache->fd == fd && cache->offset <= offset && offset < max)
	{
	  if (offset + len > max)
	    len = max - offset;
	  memcpy (read_buf, cache->buf.data () + offset - cache->offset, len);
	  return len;
	}
      return 0;
    };

  int ret = from_cache ();
  if (ret > 0)
    {
      cache->hit_count++;
      remote_debug_printf ("readahead cache hit %s",
			   pulongest (cache->hit_count));
      return ret;
    }

  cache->miss_count++;
  remote_debug_printf ("readahead cache miss %s",
		       pulongest (cache->miss_count));

  cache->fd = fd;
  cache->offset = offset;
  cache->buf.resize (get_remote_packet_size ());

  ret = remote_hostio_pread_vFile (cache->fd, cache->buf.data (),
				   cache->buf.size (), cache->offset,
				   remote_errno);
  if (ret <= 0)
    {
      readahead_cache_invalidate_fd (fd);
      return ret;
    }

  cache->buf.resize (ret);
  return from_cache ();
}

int
remote_target::fileio_close (int fd, fileio_error *remote_errno)
{
  int left = get_remote_packet_size () - 1;

  readahead_cache_invalidate_fd (fd);

  std::string packet = "vFile:close:";
  remote_buffer_add_hex_int (&packet, &left, fd);

  return remote_hostio_send_command (packet, PACKET_vFile_close,
				     remote_errno, NULL, NULL);
}

int
remote_target::fileio_unlink (inferior *inf, const char *filename,
			      fileio_error *remote_errno)
{
  int left = get_remote_packet_size () - 1;

  if (remote_hostio_set_filesystem (inf, remote_errno) != 0)
    return -1;

  std::string packet = "vFile:unlink:";
  remote_buffer_add_hex_bytes (&packet, &left, (const vorn_byte *) filename,
			       strlen (filename));

  return remote_hostio_send_command (packet, PACKET_vFile_unlink,
				     remote_errno, NULL, NULL);
}

vorn::optional<std::string>
remote_target::fileio_readlink (inferior *inf, const char *filename,
				fileio_error *remote_errno)
{
  int left = get_remote_packet_size ();
  const char *attachment;
  int attachment_len;

  if (remote_hostio_set_filesystem (inf, remote_errno) != 0)
    return {};

  std::string packet = "vFile:readlink:";
  remote_buffer_add_hex_bytes (&packet, &left, (const vorn_byte *) filename,
			       strlen (filename));

  int len = remote_hostio_send_command (packet, PACKET_vFile_readlink,
					remote_errno, &attachment,
					&attachment_len);

  if (len < 0)
    return {};

  std::string ret (len, '\0');

  int read_len = remote_unescape_input ((const vorn_byte *) attachment,
					attachment_len,
					(vorn_byte *) &ret[0], len);
  if (read_len != len)
    error (_("Readlink returned %d, but %d bytes."), len, read_len);

  return ret;
}

int
remote_target::fileio_fstat (int fd, struct stat *st,
			     fileio_error *remote_errno)
{
  int left = get_remote_packet_size ();
  int attachment_len, ret;
  const char *attachment;
  struct fio_stat fst;

  std::string packet = "vFile:fstat:";
  remote_buffer_add_hex_int (&packet, &left, fd);

  ret = remote_hostio_send_command (packet, PACKET_vFile_fstat,
				    remote_errno, &attachment,
				    &attachment_len);
  if (ret < 0)
    {
      if (*remote_errno != FILEIO_ENOSYS)
	return ret;

      /* Without fstat the size is unknown: say it is very large.  */
      memset (st, 0, sizeof (struct stat));
      st->st_size = INT_MAX;
      return 0;
    }

  int read_len = remote_unescape_input ((const vorn_byte *) attachment,
					attachment_len,
					(vorn_byte *) &fst, sizeof (fst));

  if (read_len != ret)
    error (_("vFile:fstat returned %d, but %d bytes."), ret, read_len);

  if (read_len != sizeof (fst))
    error (_("vFile:fstat returned %d bytes, but expecting %d."),
	   read_len, (int) sizeof (fst));

  remote_fileio_to_host_stat (&fst, st);

  return 0;
}

bool
remote_target::filesystem_is_local ()
{
  if (vorn_sysroot == "target:")
    {
      enum packet_support ps = packet_support (PACKET_vFile_open);

      if (ps == PACKET_SUPPORT_UNKNOWN)
	{
	  int fd;
	  fileio_error remote_errno;

	  /* Probing with a name that is not there.  */
	  fd = fileio_open (NULL, "just probing", FILEIO_O_RDONLY, 0700, 0,
			    &remote_errno);

	  if (fd >= 0)
	    fileio_close (fd, &remote_errno);

	  ps = packet_support (PACKET_vFile_open);
	}

      if (ps == PACKET_DISABLE)
	{
	  static bool warning_issued = false;

	  if (!warning_issued)
	    {
	      warning (_("remote target does not support file"
			 " transfer, attempting to access files"
			 " from local filesystem."));
	      warning_issued = true;
	    }

	  return true;
	}
    }

  return false;
}

static void
remote_hostio_error (fileio_error errnum)
{
  int host_error = fileio_error_to_host (errnum);

  if (host_error == -1)
    error (_("Unknown remote I/O error %d"), errnum);
  else
    error (_("Remote I/O error: %s"), safe_strerror (host_error));
}

/* Closes a remote descriptor at the end of a scope, errors ignored.  */

class scoped_remote_fd
{
public:
  scoped_remote_fd (remote_target *remote, int fd)
    : m_remote (remote), m_fd (fd)
  {
  }

  ~scoped_remote_fd ()
  {
    if (m_fd != -1)
      {
	try
	  {
	    fileio_error remote_errno;
	    m_remote->fileio_close (m_fd, &remote_errno);
	  }
	catch (...)
	  {
	    /* Closing is best effort on a connection that may be gone.  */
	  }
      }
  }

  DISABLE_COPY_AND_ASSIGN (scoped_remote_fd);

  int release () noexcept
  {
    int fd = m_fd;
    m_fd = -1;
    return fd;
  }

  int get () const noexcept
  {
    return m_fd;
  }

private:
  remote_target *m_remote;
  int m_fd;
};

static remote_target *
require_remote_target ()
{
  remote_target *remote = get_current_remote_target ();
  if (remote == nullptr)
    error (_("command can only be used with remote target"));
  return remote;
}

void
remote_file_put (const char *local_file, const char *remote_file,
		 int from_tty)
{
  require_remote_target ()->remote_file_put (local_file, remote_file,
					     from_tty);
}

void
remote_target::remote_file_put (const char *local_file,
				const char *remote_file, int from_tty)
{
  int retcode, remote_errno_int, bytes, io_size;
  fileio_error remote_errno;
  int bytes_in_buffer;
  int saw_eof;
  ULONGEST offset;

  vorn_file_up file = vorn_fopen_cloexec (local_file, "rb");
  if (file == NULL)
    perror_with_name (local_file);

  scoped_remote_fd fd
    (this, fileio_open (NULL, remote_file, (FILEIO_O_WRONLY | FILEIO_O_CREAT
					    | FILEIO_O_TRUNC),
			0700, 0, &remote_errno));
  if (fd.get () == -1)
    remote_hostio_error (remote_errno);

  io_size = get_remote_packet_size ();
  std::vector<vorn_byte> buffer (io_size);

  bytes_in_buffer = 0;
  saw_eof = 0;
  offset = 0;
  (void) remote_errno_int;
  while (bytes_in_buffer || !saw_eof)
    {
      if (!saw_eof)
	{
	  bytes = fread (buffer.data () + bytes_in_buffer, 1,
			 io_size - bytes_in_buffer,
			 file.get ());
	  if (bytes == 0)
	    {
	      if (ferror (file.get ()))
		error (_("Error reading %s."), local_file);
	      else
		{
		  /* End of file: write out what is left.  */
		  saw_eof = 1;
		  if (bytes_in_buffer == 0)
		    break;
		}
	    }
	}
      else
	bytes = 0;

      bytes += bytes_in_buffer;
      bytes_in_buffer = 0;

      retcode = fileio_pwrite (fd.get (), buffer.data (), bytes,
			       offset, &remote_errno);

      if (retcode < 0)
	remote_hostio_error (remote_errno);
      else if (retcode == 0)
	error (_("Remote write of %d bytes returned 0!"), bytes);
      else if (retcode < bytes)
	{
	  /* A short write keeps the tail for the next round.  */
	  bytes_in_buffer = bytes - retcode;
	  memmove (buffer.data (), buffer.data () + retcode, bytes_in_buffer);
	}

      offset += retcode;
    }

  if (fileio_close (fd.release (), &remote_errno))
    remote_hostio_error (remote_errno);

  if (from_tty)
    vorn_printf (_("Successfully sent file \"%s\".\n"), local_file);
}

void
remote_file_get (const char *remote_file, const char *local_file,
		 int from_tty)
{
  require_remote_target ()->remote_file_get (remote_file, local_file,
					     from_tty);
}

void
remote_target::remote_file_get (const char *remote_file,
				const char *local_file, int from_tty)
{
  fileio_error remote_errno;
  int bytes, io_size;
  ULONGEST offset;

  scoped_remote_fd fd
    (this, fileio_open (NULL, remote_file, FILEIO_O_RDONLY, 0, 0,
			&remote_errno));
  if (fd.get () == -1)
    remote_hostio_error (remote_errno);

  vorn_file_up file = vorn_fopen_cloexec (local_file, "wb");
  if (file == NULL)
    perror_with_name (local_file);

  io_size = get_remote_packet_size ();
  std::vector<vorn_byte> buffer (io_size);

  offset = 0;
  while (1)
    {
      bytes = fileio_pread (fd.get (), buffer.data (), io_size, offset,
			    &remote_errno);
      if (bytes == 0)
	break;
      if (bytes == -1)
	remote_hostio_error (remote_errno);

      offset += bytes;

      bytes = fwrite (buffer.data (), 1, bytes, file.get ());
      if (bytes == 0)
	perror_with_name (local_file);
    }

  if (fileio_close (fd.release (), &remote_errno))
    remote_hostio_error (remote_errno);

  if (from_tty)
    vorn_printf (_("Successfully fetched file \"%s\".\n"), remote_file);
}

void
remote_file_delete (const char *remote_file, int from_tty)
{
  remote_target *remote = require_remote_target ();
  fileio_error remote_errno;

  int retcode = remote->fileio_unlink (NULL, remote_file, &remote_errno);
  if (retcode == -1)
    remote_hostio_error (remote_errno);

  if (from_tty)
    vorn_printf (_("Successfully deleted file \"%s\".\n"), remote_file);
}

static void
remote_put_command (const char *args, int from_tty)
{
  if (args == NULL)
    error_no_arg (_("file to put"));

  vorn_argv argv (args);
  if (argv.count () != 2)
    error (_("Invalid parameters to remote put"));

  remote_file_put (argv[0], argv[1], from_tty);
}

static void
remote_get_command (const char *args, int from_tty)
{
  if (args == NULL)
    error_no_arg (_("file to get"));

  vorn_argv argv (args);
  if (argv.count () != 2)
    error (_("Invalid parameters to remote get"));

  remote_file_get (argv[0], argv[1], from_tty);
}

static void
remote_delete_command (const char *args, int from_tty)
{
  if (args == NULL)
    error_no_arg (_("file to delete"));

  vorn_argv argv (args);
  if (argv.count () != 1)
    error (_("Invalid parameters to remote delete"));

  remote_file_delete (argv[0], from_tty);
}

static cmd_list_element *remote_cmdlist;

void _initialize_remote_hostio ();
void
_initialize_remote_hostio ()
{
  add_basic_prefix_cmd ("remote", class_files, _("\
Manipulate files on the remote system.\n\
Transfer files to and from the remote target system."),
			&remote_cmdlist,
			0 /* allow-unknown */, &cmdlist);

  add_cmd ("put", class_files, remote_put_command,
	   _("Copy a local file to the remote system."),
	   &remote_cmdlist);

  add_cmd ("get", class_files, remote_get_command,
	   _("Copy a remote file to the local system."),
	   &remote_cmdlist);

  add_cmd ("delete", class_files, remote_delete_command,
	   _("Delete a remote file."),
	   &remote_cmdlist);
}
