// The tfile trace file: one file holding a trace run's definitions and
// its trace buffer, written by tsave and read back by "target tfile".

#include "vorn/defs.h"
#include "vorn/tracefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>

#include "vorn/arch-utils.h"
#include "vorn/breakpoint.h"
#include "vorn/completer.h"
#include "vorn/exec.h"
#include "vorn/findvar.h"
#include "vorn/inferior.h"
#include "vorn/infcmd.h"
#include "vorn/regcache.h"
#include "vorn/remote.h"
#include "vorn/target-descriptions.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vorn/xml-tdesc.h"
#include "vornsupport/filestuff.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/rsp-low.h"
#include "vornsupport/scope-exit.h"
#include "vornsupport/wip-file.h"

/* The first bytes of every tfile.  */
static const char tfile_magic[] = "\x7fTRACE0\n";
static constexpr int TRACE_HEADER_SIZE = 8;

/* Definition lines are at most this long.  */
static constexpr int MAX_LINE_LENGTH = 999;

/* The writer.  */

class tfile_trace_file_writer final : public trace_file_writer
{
public:
  ~tfile_trace_file_writer () override = default;

  bool target_save (const char *name) override
  {
    return target_save_trace_data (name) >= 0;
  }

  void start (const char *filename) override
  {
    m_pathname = vorn_tilde_expand (filename);
    m_file.emplace ();
    if (!m_file->open (m_pathname, true))
      error (_("Unable to open file '%s' for saving trace data (%s)"),
	     m_pathname.c_str (), safe_strerror (errno));
  }

  void write_header () override
  {
    write (tfile_magic, TRACE_HEADER_SIZE);
  }

  void write_regblock_type (int size) override
  {
    printf ("R %x\n", size);
  }

  void write_status (struct trace_status *ts) override
  {
    printf ("status %s\n", trace_status_text (*ts).c_str ());
  }

  void write_uploaded_tsv (struct uploaded_tsv *utsv) override
  {
    std::string buf;
    if (utsv->name)
      buf = bin2hex ((const vorn_byte *) utsv->name->data (),
		     utsv->name->size ());

    printf ("tsv %x:%s:%x:%s\n",
	    utsv->number, phex_nz (utsv->initial_value, 8),
	    utsv->builtin, buf.c_str ());
  }

  void write_uploaded_tp (struct uploaded_tp *utp) override;

  void write_tdesc () override
  {
    vorn::optional<std::string> tdesc
      = target_fetch_description_xml (current_inferior ()->top_target ());

    if (!tdesc)
      return;

    const char *ptr = tdesc->c_str ();

    while (ptr != nullptr)
      {
	const char *next = strchr (ptr, '\n');
	if (next != nullptr)
	  {
	    printf ("tdesc %.*s\n", (int) (next - ptr), ptr);
	    ++next;
	  }
	else if (*ptr != '\0')
	  {
	    printf ("tdesc %s\n", ptr);
	  }
	ptr = next;
      }
  }

  void write_definition_end () override
  {
    printf ("\n");
  }

  bool takes_trace_buffer () const override { return true; }

  void write_trace_buffer (vorn_byte *buf, LONGEST len) override
  {
    write (buf, len);
  }

  void end () override
  {
    uint32_t gotten = 0;

    write (&gotten, 4);
    if (!m_file->finalize ())
      perror_with_name (m_pathname.c_str ());
  }

  /* The temporary file goes; a file the save would have replaced stays
     as it was.  */
  void discard () override
  {
    m_file.reset ();
  }

private:
  void write (const void *buf, size_t len)
  {
    if (len > 0 && fwrite (buf, len, 1, m_file->get ()) < 1)
      perror_with_name (m_pathname.c_str ());
  }

  void printf (const char *fmt, ...) ATTRIBUTE_PRINTF (2, 3)
  {
    va_list args;
    va_start (args, fmt);
    std::string text = string_vprintf (fmt, args);
    va_end (args);
    write (text.data (), text.size ());
  }

  std::optional<wip_file> m_file;
  std::string m_pathname;
};

void
tfile_trace_file_writer::write_uploaded_tp (struct uploaded_tp *utp)
{
  char buf[2000];

  printf ("tp T%x:%s:%c:%x:%x",
	  utp->number, phex_nz (utp->addr, sizeof (utp->addr)),
	  (utp->enabled ? 'E' : 'D'), utp->step, utp->pass);
  if (utp->type == bp_fast_tracepoint)
    printf (":F%x", utp->orig_size);
  if (utp->cond)
    printf (":X%x,%s", (unsigned int) utp->cond->size () / 2,
	    utp->cond->c_str ());
  printf ("\n");
  for (const std::string &act : utp->actions)
    printf ("tp A%x:%s:%s\n",
	    utp->number, phex_nz (utp->addr, sizeof (utp->addr)),
	    act.c_str ());
  for (const std::string &act : utp->step_actions)
    printf ("tp S%x:%s:%s\n",
	    utp->number, phex_nz (utp->addr, sizeof (utp->addr)),
	    act.c_str ());
  if (utp->at_string)
    {
      encode_source_string (utp->number, utp->addr,
			    "at", utp->at_string->c_str (),
			    buf, sizeof buf);
      printf ("tp Z%s\n", buf);
    }
  if (utp->cond_string)
    {
      encode_source_string (utp->number, utp->addr,
			    "cond", utp->cond_string->c_str (),
			    buf, sizeof buf);
      printf ("tp Z%s\n", buf);
    }
  for (const std::string &act : utp->cmd_strings)
    {
      encode_source_string (utp->number, utp->addr, "cmd", act.c_str (),
			    buf, sizeof buf);
      printf ("tp Z%s\n", buf);
    }
  printf ("tp V%x:%s:%x:%s\n",
	  utp->number,
	  phex_nz (utp->addr, sizeof (utp->addr)),
	  utp->hit_count,
	  phex_nz (utp->traceframe_usage,
		   sizeof (utp->traceframe_usage)));
}

std::unique_ptr<trace_file_writer>
tfile_trace_file_writer_new ()
{
  return std::make_unique<tfile_trace_file_writer> ();
}

/* The reader.  */

static const target_info tfile_target_info = {
  "tfile",
  N_("Local trace dump file"),
  N_("Use a trace file as a target.\n\
Specify the filename of the trace file.")
};

class tfile_target final : public tracefile_target
{
public:
  const target_info &info () const override
  {
    return tfile_target_info;
  }

  void close () override;
  void fetch_registers (struct regcache *, int) override;
  enum target_xfer_status xfer_partial (enum target_object object,
					const char *annex,
					vorn_byte *readbuf,
					const vorn_byte *writebuf,
					ULONGEST offset, ULONGEST len,
					ULONGEST *xfered_len) override;
  void files_info () override;
  int trace_find (enum trace_find_type type, int num,
		  CORE_ADDR addr1, CORE_ADDR addr2, int *tpp) override;
  bool get_trace_state_variable_value (int tsv, LONGEST *val) override;
  traceframe_info_up traceframe_info () override;
};

/* The file being read.  */
static std::string trace_filename;
static int trace_fd = -1;
static off_t trace_frames_offset;
static off_t cur_offset;
static int cur_data_size;
static int trace_regblock_size_in_file;
static std::string trace_tdesc;

/* Reads go through a window of the file: the definitions are read a
   byte at a time and a frame's blocks a few bytes at a time.  The file
   is never written while it is open, so the window stays true.  */
static constexpr size_t TFILE_WINDOW_SIZE = 4096;
static vorn_byte tfile_window[TFILE_WINDOW_SIZE];
/* The window holds the bytes from tfile_window_start on.  */
static off_t tfile_window_start;
static size_t tfile_window_length;
/* Where the next read starts.  */
static off_t tfile_position;
/* The size of the file when it was opened.  */
static off_t trace_file_size;

static tfile_target tfile_ops;

/* Read at most SIZE bytes at OFFSET into BUF; none at the end of the
   file.  */
static size_t
tfile_pread (vorn_byte *buf, size_t size, off_t offset)
{
  while (1)
    {
      ssize_t n = pread (trace_fd, buf, size, offset);
      if (n >= 0)
	return n;
      if (errno != EINTR)
	perror_with_name (trace_filename.c_str ());
    }
}

/* Read exactly SIZE bytes into BUF.  */
static void
tfile_read (vorn_byte *readbuf, int size)
{
  size_t left = size > 0 ? size : 0;
  while (left > 0)
    {
      size_t n;
      off_t at = tfile_position - tfile_window_start;
      if (at >= 0 && at < (off_t) tfile_window_length)
	{
	  n = std::min (left, tfile_window_length - at);
	  memcpy (readbuf, tfile_window + at, n);
	}
      else if (left >= TFILE_WINDOW_SIZE)
	n = tfile_pread (readbuf, left, tfile_position);
      else
	{
	  tfile_window_start = tfile_position;
	  tfile_window_length = tfile_pread (tfile_window, TFILE_WINDOW_SIZE,
					     tfile_position);
	  if (tfile_window_length > 0)
	    continue;
	  n = 0;
	}
      if (n == 0)
	error (_("Premature end of file while reading trace file"));
      readbuf += n;
      left -= n;
      tfile_position += n;
    }
}

/* Move the next read to OFFSET, refusing a place before the start as
   seeking there would.  */
static void
tfile_seek (off_t offset)
{
  if (offset < 0)
    {
      errno = EINVAL;
      perror_with_name (trace_filename.c_str ());
    }
  tfile_position = offset;
}

static off_t
tfile_skip (off_t bytes)
{
  tfile_seek (tfile_position + bytes);
  return tfile_position;
}

static void
tfile_interp_line (const char *line, struct uploaded_tp **utpp,
		   struct uploaded_tsv **utsvp)
{
  const char *p = line;

  if (startswith (p, "R "))
    {
      p += strlen ("R ");
      trace_regblock_size_in_file = strtol (p, nullptr, 16);
    }
  else if (startswith (p, "status "))
    {
      p += strlen ("status ");
      parse_trace_status (p, current_trace_status ());
    }
  else if (startswith (p, "tp "))
    {
      p += strlen ("tp ");
      parse_tracepoint_definition (p, utpp);
    }
  else if (startswith (p, "tsv "))
    {
      p += strlen ("tsv ");
      parse_tsv_definition (p, utsvp);
    }
  else if (startswith (p, "tdesc "))
    {
      p += strlen ("tdesc ");
      trace_tdesc += p;
      trace_tdesc += '\n';
    }
  else
    warning (_("Ignoring trace file definition \"%s\""), line);
}

static void
tfile_target_open (const char *arg, int from_tty)
{
  struct uploaded_tp *uploaded_tps = nullptr;
  struct uploaded_tsv *uploaded_tsvs = nullptr;
  /* The definitions read go on every way out; merging them uses them
     up.  */
  SCOPE_EXIT
    {
      free_uploaded_tps (&uploaded_tps);
      free_uploaded_tsvs (&uploaded_tsvs);
    };

  target_preopen (from_tty);
  if (arg == nullptr)
    error (_("No trace file specified."));

  std::string filename = vorn_tilde_expand (arg);
  if (!IS_ABSOLUTE_PATH (filename.c_str ()))
    filename = vorn_abspath (filename.c_str ());

  int scratch_chan = vorn_open_cloexec (filename.c_str (), O_RDONLY, 0)
		       .release ();
  if (scratch_chan < 0)
    perror_with_name (filename.c_str ());


  current_inferior ()->unpush_target (&tfile_ops);

  trace_filename = filename;
  trace_fd = scratch_chan;
  tfile_window_length = 0;
  tfile_position = 0;
  struct stat st;
  trace_file_size = fstat (trace_fd, &st) == 0 ? st.st_size : 0;
  cur_offset = 0;
  cur_data_size = 0;

  trace_tdesc.clear ();

  vorn_byte header[TRACE_HEADER_SIZE];
  try
    {
      tfile_read (header, TRACE_HEADER_SIZE);
    }
  catch (const vorn_exception &)
    {
      ::close (trace_fd);
      trace_fd = -1;
      throw;
    }
  if (memcmp (header, tfile_magic, TRACE_HEADER_SIZE) != 0)
    {
      ::close (trace_fd);
      trace_fd = -1;
      error (_("File is not a valid trace file."));
    }

  current_inferior ()->push_target (&tfile_ops);

  trace_regblock_size_in_file = 0;
  struct trace_status *ts = current_trace_status ();
  ts->running_known = 0;
  ts->stop_reason = trace_stop_reason_unknown;
  ts->traceframe_count = -1;
  ts->buffer_free = 0;
  ts->disconnected_tracing = 0;
  ts->circular_buffer = 0;
  ts->filename = trace_filename.c_str ();

  try
    {
      /* The definition lines, up to an empty one.  */
      std::string line;
      off_t bytes = TRACE_HEADER_SIZE;
      while (1)
	{
	  vorn_byte byte;
	  tfile_read (&byte, 1);

	  ++bytes;
	  if (byte == '\n')
	    {
	      /* Empty line marks end of the definition section.  */
	      if (line.empty ())
		break;
	      tfile_interp_line (line.c_str (), &uploaded_tps,
				 &uploaded_tsvs);
	      line.clear ();
	    }
	  else
	    {
	      line += (char) byte;
	      if (line.size () > MAX_LINE_LENGTH)
		error (_("Excessively long lines in trace file"));
	    }
	}

      /* Re-check the description: it comes from the file now.  */
      target_find_description ();

      /* Record the starting offset of the binary trace data.  */
      trace_frames_offset = bytes;

      if (trace_regblock_size_in_file <= 0)
	error (_("No register block size recorded in trace file"));
    }
  catch (const vorn_exception &ex)
    {
      current_inferior ()->unpush_target (&tfile_ops);
      throw;
    }

  inferior_appeared (current_inferior (), 1);

  ptid_t ptid = ptid_t (1, 0, 0);
  thread_info *thr = add_thread_silent (&tfile_ops, ptid);
  switch_to_thread (thr);

  if (ts->traceframe_count <= 0)
    warning (_("No traceframes present in this file."));

  /* The variables first: the tracepoints' commands may name them.  */
  merge_uploaded_trace_state_variables (&uploaded_tsvs);

  merge_uploaded_tracepoints (&uploaded_tps);

  post_create_inferior (from_tty);
}

void
tfile_target::close ()
{
  vorn_assert (trace_fd != -1);

  switch_to_no_thread ();
  exit_inferior_silent (current_inferior ());

  ::close (trace_fd);
  trace_fd = -1;
  tfile_window_length = 0;
  cur_offset = 0;
  cur_data_size = 0;
  trace_filename.clear ();
  trace_tdesc.clear ();
  current_trace_status ()->filename = nullptr;

  trace_reset_local_state ();
}

void
tfile_target::files_info ()
{
  vorn_printf ("\t`%s'\n", trace_filename.c_str ());
}

/* The 2-byte and 4-byte numbers of the file, in the target's order.  */
static ULONGEST
tfile_unsigned (const vorn_byte *buf, int len)
{
  return extract_unsigned_integer (buf, len,
				   vornarch_byte_order (target_vornarch ()));
}

/* The address of the tracepoint of the frame at TFRAME_OFFSET.  */
static CORE_ADDR
tfile_get_traceframe_address (off_t tframe_offset)
{
  CORE_ADDR addr = 0;
  vorn_byte buf[2];

  tfile_seek (tframe_offset);
  tfile_read (buf, 2);
  short tpnum = tfile_unsigned (buf, 2);

  tracepoint *tp = get_tracepoint_by_number_on_target (tpnum);
  /* A tracepoint of several locations is taken at its first.  */
  if (tp != nullptr && tp->loc != nullptr)
    addr = tp->loc->address;

  cur_offset = tframe_offset;
  tfile_seek (cur_offset);
  return addr;
}

int
tfile_target::trace_find (enum trace_find_type type, int num,
			  CORE_ADDR addr1, CORE_ADDR addr2, int *tpp)
{
  short tpnum;
  int tfnum = 0, found = 0;
  unsigned int data_size;
  off_t offset, tframe_offset;
  CORE_ADDR tfaddr;
  vorn_byte buf[4];

  if (num == -1)
    {
      if (tpp != nullptr)
	*tpp = -1;
      return -1;
    }

  tfile_seek (trace_frames_offset);
  offset = trace_frames_offset;
  while (1)
    {
      tframe_offset = offset;
      tfile_read (buf, 2);
      tpnum = (short) tfile_unsigned (buf, 2);
      offset += 2;
      if (tpnum == 0)
	break;
      tfile_read (buf, 4);
      data_size = tfile_unsigned (buf, 4);
      offset += 4;
      switch (type)
	{
	case tfind_number:
	  if (tfnum == num)
	    found = 1;
	  break;
	case tfind_pc:
	  tfaddr = tfile_get_traceframe_address (tframe_offset);
	  if (tfaddr == addr1)
	    found = 1;
	  break;
	case tfind_tp:
	  if (tpnum == num)
	    found = 1;
	  break;
	case tfind_range:
	  tfaddr = tfile_get_traceframe_address (tframe_offset);
	  if (addr1 <= tfaddr && tfaddr <= addr2)
	    found = 1;
	  break;
	case tfind_outside:
	  tfaddr = tfile_get_traceframe_address (tframe_offset);
	  if (!(addr1 <= tfaddr && tfaddr <= addr2))
	    found = 1;
	  break;
	default:
	  internal_error (_("unknown tfind type"));
	}

      /* Frames up to the current one are not searched again, except by
	 number.  */
      if (found && type != tfind_number && tfnum <= get_traceframe_number ())
	found = 0;

      if (found)
	{
	  if (tpp != nullptr)
	    *tpp = tpnum;
	  cur_offset = offset;
	  cur_data_size = data_size;

	  return tfnum;
	}
      tfile_seek (offset + data_size);
      offset += data_size;

      ++tfnum;
    }
  if (tpp != nullptr)
    *tpp = -1;
  return -1;
}

/* Walk the blocks of the current frame from POS; the position after the
   type byte of the first block CALLBACK accepts, or -1.  */
static int
traceframe_walk_blocks (vorn::function_view<bool (char)> callback, int pos)
{
  tfile_seek (cur_offset + pos);
  while (pos < cur_data_size)
    {
      unsigned short mlen;
      char block_type;
      vorn_byte buf[2];

      tfile_read ((vorn_byte *) &block_type, 1);

      ++pos;

      if (callback (block_type))
	return pos;

      LONGEST payload;
      switch (block_type)
	{
	case 'R':
	  payload = trace_regblock_size_in_file;
	  break;
	case 'M':
	  tfile_skip (8);
	  tfile_read (buf, 2);
	  mlen = (unsigned short) tfile_unsigned (buf, 2);
	  tfile_skip (-10);
	  payload = 8 + 2 + mlen;
	  break;
	case 'V':
	  payload = 4 + 8;
	  break;
	default:
	  error (_("Unknown block type '%c' (0x%x) in trace frame"),
		 block_type, block_type);
	  break;
	}

      /* The sizes come from the file: a block that runs past the frame
	 ends the walk.  */
      if (payload >= cur_data_size - pos)
	break;
      tfile_skip (payload);
      pos += payload;
    }

  return -1;
}

static int
traceframe_find_block_type (char type_wanted, int pos)
{
  return traceframe_walk_blocks ([&] (char blocktype)
				   {
				     return blocktype == type_wanted;
				   }, pos);
}

void
tfile_target::fetch_registers (struct regcache *regcache, int regno)
{
  if (trace_regblock_size_in_file == 0)
    return;

  int pos = traceframe_find_block_type ('R', 0);
  if (pos >= 0)
    {
      /* The size comes from the file: a block that the frame or the
	 file cannot hold is not allocated.  */
      if ((LONGEST) pos + trace_regblock_size_in_file > cur_data_size
	  || tfile_position + trace_regblock_size_in_file > trace_file_size)
	error (_("Premature end of file while reading trace file"));
      std::vector<vorn_byte> regs (trace_regblock_size_in_file);

      tfile_read (regs.data (), trace_regblock_size_in_file);
      tracefile_supply_regblock (regcache, regno, regs.data (),
				 trace_regblock_size_in_file);
    }
  else
    tracefile_fetch_registers (regcache, regno);
}

enum target_xfer_status
tfile_target::xfer_partial (enum target_object object,
			    const char *annex, vorn_byte *readbuf,
			    const vorn_byte *writebuf, ULONGEST offset,
			    ULONGEST len, ULONGEST *xfered_len)
{
  if (object == TARGET_OBJECT_AVAILABLE_FEATURES)
    {
      if (writebuf != nullptr)
	error (_("tfile_xfer_partial: tdesc is read-only"));

      if (trace_tdesc.empty ())
	return TARGET_XFER_E_IO;

      if (offset >= trace_tdesc.size ())
	return TARGET_XFER_EOF;

      if (len > (trace_tdesc.size () - offset))
	len = trace_tdesc.size () - offset;

      memcpy (readbuf, trace_tdesc.c_str () + offset, len);
      *xfered_len = len;

      return TARGET_XFER_OK;
    }

  if (object != TARGET_OBJECT_MEMORY)
    return TARGET_XFER_E_IO;

  if (writebuf != nullptr)
    error (_("tfile_xfer_partial: trace file is read-only"));

  /* The lowest start of a block inside the requested range.  */
  ULONGEST low_addr_available = 0;

  if (get_traceframe_number () != -1)
    {
      int pos = 0;

      while ((pos = traceframe_find_block_type ('M', pos)) >= 0)
	{
	  ULONGEST maddr, amt;
	  unsigned short mlen;
	  vorn_byte buf[10];

	  tfile_read (buf, 10);
	  maddr = tfile_unsigned (buf, 8);
	  mlen = (unsigned short) tfile_unsigned (buf + 8, 2);

	  /* A block holding the start of the range gives what it has;
	     the rest is asked for again, maybe of another block.  */
	  if (maddr <= offset && offset < (maddr + mlen))
	    {
	      amt = (maddr + mlen) - offset;
	      if (amt > len)
		amt = len;

	      if (maddr != offset)
		tfile_skip (offset - maddr);
	      tfile_read (readbuf, amt);
	      *xfered_len = amt;
	      return TARGET_XFER_OK;
	    }

	  if (offset < maddr && maddr < (offset + len))
	    if (low_addr_available == 0 || low_addr_available > maddr)
	      low_addr_available = maddr;

	  pos += (8 + 2 + mlen);
	}
    }

  return tracefile_xfer_memory_outside_blocks (readbuf, offset, len,
					       low_addr_available,
					       xfered_len);
}

bool
tfile_target::get_trace_state_variable_value (int tsvnum, LONGEST *val)
{
  int pos;
  bool found = false;

  /* A frame may hold several values of a variable: the last wins.  */
  pos = 0;
  while ((pos = traceframe_find_block_type ('V', pos)) >= 0)
    {
      vorn_byte buf[12];

      tfile_read (buf, 12);
      int vnum = (int) tfile_unsigned (buf, 4);
      if (tsvnum == vnum)
	{
	  *val = extract_signed_integer
	    (buf + 4, 8, vornarch_byte_order (target_vornarch ()));
	  found = true;
	}
      pos += (4 + 8);
    }

  return found;
}

traceframe_info_up
tfile_target::traceframe_info ()
{
  traceframe_info_up info (new struct traceframe_info);

  traceframe_walk_blocks ([&] (char blocktype)
    {
      switch (blocktype)
	{
	case 'M':
	  {
	    vorn_byte buf[10];

	    tfile_read (buf, 10);
	    ULONGEST maddr = tfile_unsigned (buf, 8);
	    unsigned short mlen = (unsigned short) tfile_unsigned (buf + 8, 2);

	    info->memory.emplace_back (maddr, mlen);
	    /* Back to the start of the payload, which the walk skips.  */
	    tfile_skip (-10);
	    break;
	  }
	case 'V':
	  {
	    vorn_byte buf[4];

	    tfile_read (buf, 4);
	    info->tvars.push_back ((int) tfile_unsigned (buf, 4));
	    tfile_skip (-4);
	    break;
	  }
	case 'R':
	case 'S':
	  break;
	default:
	  warning (_("Unhandled trace block type (%d) '%c ' "
		     "while building trace frame info."),
		   blocktype, blocktype);
	  break;
	}

      return false;
    }, 0);

  return info;
}

void _initialize_tracefile_tfile ();
void
_initialize_tracefile_tfile ()
{
  add_target (tfile_target_info, tfile_target_open, filename_completer);
}
