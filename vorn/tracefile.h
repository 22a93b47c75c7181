// Saving a trace to a file, and what the targets that read saved traces
// share.
#pragma once

#include <memory>

#include "vorn/defs.h"
#include "vorn/process-stratum-target.h"
#include "vorn/tracepoint.h"
#include "vornsupport/filestuff.h"

/* What the frame-by-frame writers of a format are given.  */
class trace_frame_writer
{
public:
  virtual ~trace_frame_writer () = default;

  virtual void start (uint16_t tpnum) = 0;
  virtual void write_r_block (const vorn_byte *buf, int32_t size) = 0;
  virtual void write_m_block_header (uint64_t addr, uint16_t length) = 0;
  virtual void write_m_block_memory (const vorn_byte *buf,
				     uint16_t length) = 0;
  virtual void write_v_block (int32_t num, int64_t val) = 0;
  virtual void end () = 0;
};

/* One format of saved traces: the writer trace_save drives.  */
class trace_file_writer
{
public:
  virtual ~trace_file_writer () = default;

  /* Let the target save its own data as NAME; whether it did.  */
  virtual bool target_save (const char *name) = 0;
  virtual void start (const char *name) = 0;
  virtual void write_header () = 0;
  virtual void write_regblock_type (int size) = 0;
  virtual void write_status (struct trace_status *ts) = 0;
  virtual void write_uploaded_tsv (struct uploaded_tsv *tsv) = 0;
  virtual void write_uploaded_tp (struct uploaded_tp *tp) = 0;
  virtual void write_tdesc () = 0;
  virtual void write_definition_end () = 0;

  /* Formats that take the raw trace buffer say so and write it here;
     the others get the frames one by one.  */
  virtual bool takes_trace_buffer () const = 0;
  virtual void write_trace_buffer (vorn_byte *buf, LONGEST len) {}
  virtual trace_frame_writer *frame_ops () { return nullptr; }

  virtual void end () = 0;

  /* After a failed save: remove the files and directory that start made,
     so that no partial trace is left to be taken for a saved one.  */
  virtual void discard () = 0;
};

/* The writers of the tfile file and of the CTF directory.  */
extern std::unique_ptr<trace_file_writer> tfile_trace_file_writer_new ();
extern std::unique_ptr<trace_file_writer> ctf_trace_file_writer_new ();

/* Save the current target's trace as NAME with WRITER; TARGET_DOES_SAVE
   lets the target write it itself.  */
extern void trace_save (const char *filename, trace_file_writer *writer,
			int target_does_save);
extern void trace_save_tfile (const char *filename, int target_does_save);
extern void trace_save_ctf (const char *dirname, int target_does_save);

/* The bytes of one register block in trace frames of the current
   architecture.  */
extern int trace_regblock_size ();

/* The base of the targets over saved traces.  */
class tracefile_target : public process_stratum_target
{
public:
  tracefile_target () = default;

  int get_trace_status (trace_status *ts) override;
  bool has_all_memory () override;
  bool has_memory () override;
  bool has_stack () override;
  bool has_registers () override;
  bool has_execution (inferior *inf) override { return false; }
  bool thread_alive (ptid_t ptid) override;

  /* The hit counts and usage are those the file holds: nothing to ask
     of a target that no longer runs.  */
  void get_tracepoint_status (struct breakpoint *tp,
			      struct uploaded_tp *utp) override
  {
  }
};

/* Registers of a trace frame without a register block: all unavailable,
   the PC guessed from the tracepoint where that can be.  */
extern void tracefile_fetch_registers (struct regcache *regcache,
				       int regno);

/* Supply the registers of REGNO (-1 for all) still unknown in REGCACHE
   from the register block REGS of SIZE bytes, laid out as the remote
   protocol's register packet.  */
extern void tracefile_supply_regblock (struct regcache *regcache, int regno,
				       const vorn_byte *regs, int size);

/* Memory of the current trace frame that no block holds: the
   executable's read-only sections up to LOW_ADDR_AVAILABLE (the lowest
   block start inside the range, 0 for none), else unavailable; with no
   trace frame selected, the executable's sections.  */
extern enum target_xfer_status tracefile_xfer_memory_outside_blocks
  (vorn_byte *readbuf, ULONGEST offset, ULONGEST len,
   ULONGEST low_addr_available, ULONGEST *xfered_len);
