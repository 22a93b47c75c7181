// Saving traces: tsave copies the current target's status, definitions
// and trace buffer through a format's writer; and the answers the targets
// over saved traces share.

#include "vorn/defs.h"
#include "vorn/tracefile.h"

#include <vector>

#include "vorn/arch-utils.h"
#include "vorn/breakpoint.h"
#include "vorn/buildargv.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/exec.h"
#include "vorn/findvar.h"
#include "vorn/regcache.h"
#include "vorn/remote.h"
#include "vorn/target.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vornsupport/scope-exit.h"

/* The size of the work buffer the trace buffer is copied through.  */
static constexpr int MAX_TRACE_UPLOAD = 2000;

int
trace_regblock_size ()
{
  struct vornarch *arch = target_vornarch ();
  int size = 0;
  for (int regnum = 0; regnum < vornarch_num_regs (arch); regnum++)
    {
      int pnum, offset;
      if (remote_register_number_and_offset (arch, regnum, &pnum, &offset))
	size = std::max (size, offset + register_size (arch, regnum));
    }
  return size;
}

/* Read LEN bytes of the trace buffer at OFFSET into BUF, all of them.  */
static void
get_trace_data (vorn_byte *buf, ULONGEST offset, LONGEST len)
{
  LONGEST got = target_get_raw_trace_data (buf, offset, len);
  if (got < len)
    error (_("Failure to get requested trace buffer data"));
}

void
trace_save (const char *filename, trace_file_writer *writer,
	    int target_does_save)
{
  struct trace_status *ts = current_trace_status ();
  struct uploaded_tp *uploaded_tps = nullptr, *utp;
  struct uploaded_tsv *uploaded_tsvs = nullptr, *utsv;

  ULONGEST offset = 0;
  int regblock = trace_regblock_size ();
  std::vector<vorn_byte> buf (std::max (MAX_TRACE_UPLOAD, regblock));
  enum bfd_endian byte_order = vornarch_byte_order (target_vornarch ());

  if (target_does_save)
    {
      if (!writer->target_save (filename))
	error (_("Target failed to save trace data to '%s'."),
	       filename);
      return;
    }

  /* A target that has lost its connection fails here, before a file is
     touched.  */
  target_get_trace_status (ts);

  auto discard = make_scope_exit ([writer] { writer->discard (); });
  writer->start (filename);

  writer->write_header ();

  writer->write_regblock_type (regblock);

  writer->write_tdesc ();

  writer->write_status (ts);

  /* What the target holds is saved, not the local tracepoints, which may
     have changed since the run; the uploads stay in their uploaded form
     and never become local tracepoints.  */

  target_upload_trace_state_variables (&uploaded_tsvs);

  for (utsv = uploaded_tsvs; utsv != nullptr; utsv = utsv->next)
    writer->write_uploaded_tsv (utsv);

  free_uploaded_tsvs (&uploaded_tsvs);

  target_upload_tracepoints (&uploaded_tps);

  for (utp = uploaded_tps; utp != nullptr; utp = utp->next)
    target_get_tracepoint_status (nullptr, utp);

  for (utp = uploaded_tps; utp != nullptr; utp = utp->next)
    writer->write_uploaded_tp (utp);

  free_uploaded_tps (&uploaded_tps);

  writer->write_definition_end ();

  /* The trace buffer.  */
  while (1)
    {
      LONGEST gotten = 0;

      if (writer->takes_trace_buffer ())
	{
	  /* The target may give less than asked.  */
	  gotten = target_get_raw_trace_data (buf.data (), offset,
					      MAX_TRACE_UPLOAD);
	  if (gotten < 0)
	    error (_("Failure to get requested trace buffer data"));
	  if (gotten == 0)
	    break;

	  writer->write_trace_buffer (buf.data (), gotten);

	  offset += gotten;
	}
      else
	{
	  uint16_t tp_num;
	  uint32_t tf_size;
	  /* Frame by frame: a tracepoint number, a size, the blocks.  */

	  gotten = target_get_raw_trace_data (buf.data (), offset, 6);

	  if (gotten == 0)
	    break;
	  if (gotten < 6)
	    error (_("Failure to get requested trace buffer data"));

	  tp_num = (uint16_t)
	    extract_unsigned_integer (&buf[0], 2, byte_order);

	  tf_size = (uint32_t)
	    extract_unsigned_integer (&buf[2], 4, byte_order);

	  trace_frame_writer *frame = writer->frame_ops ();
	  frame->start (tp_num);
	  gotten = 6;

	  if (tf_size > 0)
	    {
	      unsigned int block;

	      offset += 6;

	      for (block = 0; block < tf_size; )
		{
		  vorn_byte block_type;

		  /* One block at a time: an 'M' block may be large.  */
		  get_trace_data (buf.data (), offset, 1);

		  block_type = buf[0];
		  switch (block_type)
		    {
		    case 'R':
		      get_trace_data (buf.data (), offset + 1, regblock);
		      frame->write_r_block (buf.data (), regblock);
		      gotten = regblock + 1;
		      break;
		    case 'M':
		      {
			unsigned short mlen;
			ULONGEST addr;
			LONGEST t;
			int j;

			get_trace_data (buf.data (), offset + 1, 10);
			gotten = 10 + 1;
			addr = (ULONGEST)
			  extract_unsigned_integer (buf.data (), 8,
						    byte_order);
			mlen = (unsigned short)
			  extract_unsigned_integer (&buf[8], 2, byte_order);

			frame->write_m_block_header (addr, mlen);

			for (j = 0; j < mlen; )
			  {
			    unsigned int read_length;

			    if (mlen - j > MAX_TRACE_UPLOAD)
			      read_length = MAX_TRACE_UPLOAD;
			    else
			      read_length = mlen - j;

			    get_trace_data (buf.data (), offset + 1 + 10 + j,
					    read_length);
			    t = read_length;
			    frame->write_m_block_memory (buf.data (),
							 read_length);
			    j += t;
			    gotten += t;
			  }
			break;
		      }
		    case 'V':
		      {
			int vnum;
			LONGEST val;

			get_trace_data (buf.data (), offset + 1, 4 + 8);
			gotten = 4 + 8 + 1;
			vnum = (int) extract_signed_integer (buf.data (), 4,
							     byte_order);
			val = extract_signed_integer (&buf[4], 8,
						      byte_order);

			frame->write_v_block (vnum, val);
		      }
		      break;
		    default:
		      error (_("Unknown block type '%c' (0x%x) in"
			       " trace frame"),
			     block_type, block_type);
		    }

		  block += gotten;
		  offset += gotten;
		}
	    }
	  else
	    offset += gotten;

	  frame->end ();
	}
    }

  writer->end ();
  discard.release ();
}

void
trace_save_tfile (const char *filename, int target_does_save)
{
  std::unique_ptr<trace_file_writer> writer = tfile_trace_file_writer_new ();
  trace_save (filename, writer.get (), target_does_save);
}

void
trace_save_ctf (const char *dirname, int target_does_save)
{
  std::unique_ptr<trace_file_writer> writer = ctf_trace_file_writer_new ();
  trace_save (dirname, writer.get (), target_does_save);
}

static void
tsave_command (const char *args, int from_tty)
{
  int target_does_save = 0;
  char **argv;
  const char *filename = nullptr;
  int generate_ctf = 0;

  if (args == nullptr)
    error_no_arg (_("file in which to save trace data"));

  vorn_argv built_argv (args);
  argv = built_argv.get ();

  for (; argv != nullptr && *argv != nullptr; ++argv)
    {
      if (strcmp (*argv, "-r") == 0)
	target_does_save = 1;
      else if (strcmp (*argv, "-ctf") == 0)
	generate_ctf = 1;
      else if (**argv == '-')
	error (_("unknown option `%s'"), *argv);
      else
	filename = *argv;
    }

  if (filename == nullptr)
    error_no_arg (_("file in which to save trace data"));

  if (generate_ctf)
    trace_save_ctf (filename, target_does_save);
  else
    trace_save_tfile (filename, target_does_save);

  if (from_tty)
    vorn_printf (_("Trace data saved to %s '%s'.\n"),
		 generate_ctf ? "directory" : "file", filename);
}

/* The targets over saved traces.  */

bool
tracefile_target::has_all_memory ()
{
  return true;
}

bool
tracefile_target::has_memory ()
{
  return true;
}

bool
tracefile_target::has_stack ()
{
  return get_traceframe_number () != -1;
}

bool
tracefile_target::has_registers ()
{
  return get_traceframe_number () != -1;
}

bool
tracefile_target::thread_alive (ptid_t ptid)
{
  return true;
}

int
tracefile_target::get_trace_status (struct trace_status *ts)
{
  return -1;
}

void
tracefile_fetch_registers (struct regcache *regcache, int regno)
{
  struct vornarch *vornarch = regcache->arch ();
  tracepoint *tp = get_tracepoint (get_tracepoint_number ());
  int regn;

  /* No register block: nothing is known but what the tracepoint
     tells.  */
  for (regn = 0; regn < vornarch_num_regs (vornarch); regn++)
    regcache->raw_supply (regn, nullptr);

  if (tp == nullptr || tp->loc == nullptr)
    return;

  if (tp->loc->next != nullptr)
    {
      warning (_("Tracepoint %d has multiple "
		 "locations, cannot infer $pc"),
	       tp->number);
      return;
    }
  else if (tp->step_count > 0)
    {
      warning (_("Tracepoint %d does while-stepping, "
		 "cannot infer $pc"),
	       tp->number);
      return;
    }

  vornarch_guess_tracepoint_registers (vornarch, regcache,
				       tp->loc->address);
}

void
tracefile_supply_regblock (struct regcache *regcache, int regno,
			   const vorn_byte *regs, int size)
{
  struct vornarch *vornarch = regcache->arch ();

  /* The block is the remote register packet, whose layout may skip or
     reorder registers: each one sits at its remote offset, not at the
     sum of the sizes before it.  */
  for (int regn = 0; regn < vornarch_num_regs (vornarch); regn++)
    {
      int pnum, offset;
      if (!remote_register_number_and_offset (vornarch, regn, &pnum,
					      &offset))
	continue;

      int regsize = register_size (vornarch, regn);
      if (offset + regsize > size)
	break;
      if (regcache->get_register_status (regn) == REG_UNKNOWN)
	{
	  if (regno == regn)
	    {
	      regcache->raw_supply (regno, regs + offset);
	      break;
	    }
	  else if (regno == -1)
	    regcache->raw_supply (regn, regs + offset);
	}
    }
}

enum target_xfer_status
tracefile_xfer_memory_outside_blocks (vorn_byte *readbuf, ULONGEST offset,
				      ULONGEST len,
				      ULONGEST low_addr_available,
				      ULONGEST *xfered_len)
{
  if (get_traceframe_number () == -1)
    return section_table_read_available_memory (readbuf, offset, len,
						 xfered_len);

  /* Memory the frame does not hold may come from the executable's
     read-only sections, but never past the start of a block.  */
  if (offset < low_addr_available)
    len = std::min (len, low_addr_available - offset);
  enum target_xfer_status res
    = exec_read_partial_read_only (readbuf, offset, len, xfered_len);

  if (res == TARGET_XFER_OK)
    return TARGET_XFER_OK;

  *xfered_len = len;
  return TARGET_XFER_UNAVAILABLE;
}

void _initialize_tracefile ();
void
_initialize_tracefile ()
{
  add_com ("tsave", class_trace, tsave_command, _("\
Save the trace data to a file.\n\
Use the '-ctf' option to save the data to CTF format.\n\
Use the '-r' option to direct the target to save directly to the file,\n\
using its own filesystem."));
}
