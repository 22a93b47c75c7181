// The CTF trace directory: tsave -ctf writes a trace run as a metadata
// text and a data stream of packets, and "target ctf" reads it back.

#include "vorn/defs.h"
#include "vorn/tracefile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <babeltrace/babeltrace.h>
#include <babeltrace/ctf/events.h>
#include <babeltrace/ctf/iterator.h>

#include <optional>
#include <string>
#include <vector>

#include "vorn/breakpoint.h"
#include "vorn/completer.h"
#include "vorn/findvar.h"
#include "vorn/infcmd.h"
#include "vorn/inferior.h"
#include "vorn/regcache.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vornsupport/filestuff.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/wip-file.h"

/* The version the metadata declares, and the magic of every packet.  */
static constexpr int CTF_MAGIC = 0xC1FC1FC1;
static constexpr int CTF_SAVE_MAJOR = 1;
static constexpr int CTF_SAVE_MINOR = 8;

static const char CTF_METADATA_NAME[] = "metadata";
static const char CTF_DATASTREAM_NAME[] = "datastream";

/* The event ids, as the metadata declares them.  */
static constexpr uint32_t CTF_EVENT_ID_REGISTER = 0;
static constexpr uint32_t CTF_EVENT_ID_TSV = 1;
static constexpr uint32_t CTF_EVENT_ID_MEMORY = 2;
static constexpr uint32_t CTF_EVENT_ID_FRAME = 3;
static constexpr uint32_t CTF_EVENT_ID_STATUS = 4;
static constexpr uint32_t CTF_EVENT_ID_TSV_DEF = 5;
static constexpr uint32_t CTF_EVENT_ID_TP_DEF = 6;

/* The writer.  */

/* The two files being written and where the current packet stands.  */
struct trace_write_handler
{
  FILE *metadata_fd = nullptr;
  FILE *datastream_fd = nullptr;
  /* Bytes of the current packet so far, padding included.  */
  size_t content_size = 0;
  /* The file offset of the current packet.  */
  size_t packet_start = 0;
};

static void ATTRIBUTE_PRINTF (2, 3)
ctf_save_write_metadata (struct trace_write_handler *handler,
			 const char *format, ...)
{
  va_list args;

  va_start (args, format);
  int written = vfprintf (handler->metadata_fd, format, args);
  va_end (args);
  if (written < 0)
    error (_("Unable to write metadata file (%s)"),
	   safe_strerror (errno));
}

static void
ctf_save_write (struct trace_write_handler *handler,
		const vorn_byte *buf, size_t size)
{
  if (size > 0 && fwrite (buf, size, 1, handler->datastream_fd) != 1)
    error (_("Unable to write file for saving trace data (%s)"),
	   safe_strerror (errno));

  handler->content_size += size;
}

/* Write the SIZE-byte little-endian VALUE after the padding that aligns
   it to ALIGN_SIZE from the start of the packet.  */
static void
ctf_save_align_write (struct trace_write_handler *handler, ULONGEST value,
		      size_t size, size_t align_size)
{
  size_t padding = (align_size - handler->content_size % align_size)
		   % align_size;
  if (padding > 0)
    {
      if (fseek (handler->datastream_fd, padding, SEEK_CUR) != 0)
	error (_("Unable to seek file for saving trace data (%s)"),
	       safe_strerror (errno));
      handler->content_size += padding;
    }

  vorn_byte buf[8];
  store_unsigned_integer (buf, size, BFD_ENDIAN_LITTLE, value);
  ctf_save_write (handler, buf, size);
}

/* Move to OFFSET of the file, which lies inside the current packet.  */
static void
ctf_save_fseek (struct trace_write_handler *handler, size_t offset)
{
  vorn_assert (offset <= handler->packet_start + handler->content_size);

  if (fseek (handler->datastream_fd, offset, SEEK_SET) != 0)
    error (_("Unable to seek file for saving trace data (%s)"),
	   safe_strerror (errno));
}

/* Write TEXT with its terminating zero byte.  */
static void
ctf_save_write_string (struct trace_write_handler *handler,
		       const char *text)
{
  ctf_save_write (handler, (const vorn_byte *) text, strlen (text) + 1);
}

static void
ctf_save_write_int32 (struct trace_write_handler *handler, int32_t value)
{
  ctf_save_align_write (handler, (uint32_t) value, 4, 4);
}

/* The frame writer: one packet per trace frame.  */

class ctf_frame_writer final : public trace_frame_writer
{
public:
  explicit ctf_frame_writer (trace_write_handler *handler)
    : m_handler (handler)
  {}

  void start (uint16_t tpnum) override
  {
    ctf_save_write_int32 (m_handler, CTF_MAGIC);
    /* The content and packet sizes, filled when the packet ends.  */
    ctf_save_align_write (m_handler, 0, 4, 4);
    ctf_save_align_write (m_handler, 0, 4, 4);
    ctf_save_align_write (m_handler, tpnum, 2, 2);
    ctf_save_write_int32 (m_handler, CTF_EVENT_ID_FRAME);
  }

  void write_r_block (const vorn_byte *buf, int32_t size) override
  {
    ctf_save_write_int32 (m_handler, CTF_EVENT_ID_REGISTER);
    ctf_save_write (m_handler, buf, size);
  }

  void write_m_block_header (uint64_t addr, uint16_t length) override
  {
    ctf_save_write_int32 (m_handler, CTF_EVENT_ID_MEMORY);
    ctf_save_align_write (m_handler, addr, 8, 8);
    ctf_save_align_write (m_handler, length, 2, 2);
  }

  void write_m_block_memory (const vorn_byte *buf, uint16_t length) override
  {
    ctf_save_write (m_handler, buf, length);
  }

  void write_v_block (int32_t num, int64_t val) override
  {
    ctf_save_write_int32 (m_handler, CTF_EVENT_ID_TSV);
    ctf_save_align_write (m_handler, (ULONGEST) val, 8, 8);
    ctf_save_write_int32 (m_handler, num);
  }

  void end () override
  {
    /* Both sizes count bits; the packet adds the four zero bytes that
       follow the content.  */
    uint32_t content = m_handler->content_size * 8;
    ctf_save_fseek (m_handler, m_handler->packet_start + 4);
    m_handler->content_size = 4;
    ctf_save_align_write (m_handler, content, 4, 4);
    ctf_save_align_write (m_handler, content + 32, 4, 4);

    size_t end = m_handler->packet_start + content / 8;
    m_handler->content_size = content / 8;
    ctf_save_fseek (m_handler, end);
    ctf_save_align_write (m_handler, 0, 4, 1);

    m_handler->packet_start = end + 4;
    m_handler->content_size = 0;
  }

private:
  trace_write_handler *m_handler;
};

class ctf_trace_file_writer final : public trace_file_writer
{
public:
  ctf_trace_file_writer () : m_frame_writer (&m_tcs) {}


  /* The target has no way to save in this format.  */
  bool target_save (const char *dirname) override { return false; }

  void start (const char *dirname) override;
  void write_header () override;
  void write_regblock_type (int size) override;
  void write_status (struct trace_status *ts) override;
  void write_uploaded_tsv (struct uploaded_tsv *tsv) override;
  void write_uploaded_tp (struct uploaded_tp *tp) override;
  void write_tdesc () override {}
  void write_definition_end () override { m_frame_writer.end (); }

  bool takes_trace_buffer () const override { return false; }
  trace_frame_writer *frame_ops () override { return &m_frame_writer; }

  void end () override;

  void discard () override;

private:
  /* Start writing NAME in DIRNAME into FILE.  */
  FILE *open_file (std::optional<wip_file> &file, const char *dirname,
		   const char *name);

  trace_write_handler m_tcs;
  ctf_frame_writer m_frame_writer;
  /* Both files take their names only when the save is complete, so that a
     failed save leaves a directory it did not make as it was.  */
  std::optional<wip_file> m_metadata;
  std::optional<wip_file> m_datastream;
  /* The directory start made, to be removed if the save fails.  */
  std::string m_created_dir;
};

/* The metadata up to the event declarations.  */
static void
ctf_save_metadata_header (struct trace_write_handler *handler)
{
  ctf_save_write_metadata (handler, "/* CTF %d.%d */\n",
			   CTF_SAVE_MAJOR, CTF_SAVE_MINOR);
  ctf_save_write_metadata (handler, "%s",
"typealias integer { size = 8; align = 8; signed = false; encoding = ascii;}"
" := ascii;\n"
"typealias integer { size = 8; align = 8; signed = false; }"
" := uint8_t;\n"
"typealias integer { size = 16; align = 16;signed = false; }"
" := uint16_t;\n"
"typealias integer { size = 32; align = 32;signed = false; }"
" := uint32_t;\n"
"typealias integer { size = 64; align = 64;signed = false; base = hex;}"
" := uint64_t;\n"
"typealias integer { size = 32; align = 32;signed = true; }"
" := int32_t;\n"
"typealias integer { size = 64; align = 64;signed = true; }"
" := int64_t;\n"
"typealias string { encoding = ascii; } := chars;\n");
  ctf_save_write_metadata (handler, "\n");

  ctf_save_write_metadata (handler,
"\ntrace {\n"
"	major = %u;\n"
"	minor = %u;\n"
"	byte_order = %s;\n"
"	packet.header := struct {\n"
"		uint32_t magic;\n"
"	};\n"
"};\n"
"\n"
"stream {\n"
"	packet.context := struct {\n"
"		uint32_t content_size;\n"
"		uint32_t packet_size;\n"
"		uint16_t tpnum;\n"
"	};\n"
"	event.header := struct {\n"
"		uint32_t id;\n"
"	};\n"
"};\n",
			   CTF_SAVE_MAJOR, CTF_SAVE_MINOR, "le");
  ctf_save_write_metadata (handler, "\n");
}

void
ctf_trace_file_writer::start (const char *dirname)
{
  mode_t hmode = S_IRUSR | S_IWUSR | S_IXUSR | S_IRGRP | S_IXGRP | S_IROTH;

  if (mkdir (dirname, hmode) == 0)
    m_created_dir = dirname;
  else if (errno != EEXIST)
    error (_("Unable to open directory '%s' for saving trace data (%s)"),
	   dirname, safe_strerror (errno));

  m_tcs = trace_write_handler ();
  m_tcs.metadata_fd = open_file (m_metadata, dirname, CTF_METADATA_NAME);

  ctf_save_metadata_header (&m_tcs);

  m_tcs.datastream_fd = open_file (m_datastream, dirname,
				   CTF_DATASTREAM_NAME);
}

FILE *
ctf_trace_file_writer::open_file (std::optional<wip_file> &file,
				  const char *dirname, const char *name)
{
  std::string file_name = string_printf ("%s/%s", dirname, name);
  file.emplace ();
  if (!file->open (file_name, true))
    error (_("Unable to open file '%s' for saving trace data (%s)"),
	   file_name.c_str (), safe_strerror (errno));
  return file->get ();
}

void
ctf_trace_file_writer::end ()
{
  vorn_assert (m_tcs.content_size == 0);
  if (!m_datastream->flush ())
    error (_("Unable to write file for saving trace data (%s)"),
	   safe_strerror (errno));
  if (!m_metadata->flush ())
    error (_("Unable to write metadata file (%s)"),
	   safe_strerror (errno));
  m_tcs.metadata_fd = m_tcs.datastream_fd = nullptr;
  for (wip_file *file : { &*m_metadata, &*m_datastream })
    if (!file->finalize ())
      perror_with_name (file->filename ().c_str ());
}

void
ctf_trace_file_writer::discard ()
{
  m_tcs.metadata_fd = m_tcs.datastream_fd = nullptr;
  m_metadata.reset ();
  m_datastream.reset ();
  if (!m_created_dir.empty ())
    rmdir (m_created_dir.c_str ());
}

void
ctf_trace_file_writer::write_header ()
{
  ctf_save_write_metadata (&m_tcs, "\n");
  ctf_save_write_metadata (&m_tcs,
			   "event {\n\tname = \"memory\";\n\tid = %u;\n"
			   "\tfields := struct { \n"
			   "\t\tuint64_t address;\n"
			   "\t\tuint16_t length;\n"
			   "\t\tuint8_t contents[length];\n"
			   "\t};\n"
			   "};\n", CTF_EVENT_ID_MEMORY);

  ctf_save_write_metadata (&m_tcs, "\n");
  ctf_save_write_metadata (&m_tcs,
			   "event {\n\tname = \"tsv\";\n\tid = %u;\n"
			   "\tfields := struct { \n"
			   "\t\tuint64_t val;\n"
			   "\t\tuint32_t num;\n"
			   "\t};\n"
			   "};\n", CTF_EVENT_ID_TSV);

  ctf_save_write_metadata (&m_tcs, "\n");
  ctf_save_write_metadata (&m_tcs,
			   "event {\n\tname = \"frame\";\n\tid = %u;\n"
			   "\tfields := struct { \n"
			   "\t};\n"
			   "};\n", CTF_EVENT_ID_FRAME);

  ctf_save_write_metadata (&m_tcs, "\n");
  ctf_save_write_metadata (&m_tcs,
			   "event {\n\tname = \"tsv_def\";\n"
			   "\tid = %u;\n\tfields := struct { \n"
			   "\t\tint64_t initial_value;\n"
			   "\t\tint32_t number;\n"
			   "\t\tint32_t builtin;\n"
			   "\t\tchars name;\n"
			   "\t};\n"
			   "};\n", CTF_EVENT_ID_TSV_DEF);

  ctf_save_write_metadata (&m_tcs, "\n");
  ctf_save_write_metadata (&m_tcs,
			   "event {\n\tname = \"tp_def\";\n"
			   "\tid = %u;\n\tfields := struct { \n"
			   "\t\tuint64_t addr;\n"
			   "\t\tuint64_t traceframe_usage;\n"
			   "\t\tint32_t number;\n"
			   "\t\tint32_t enabled;\n"
			   "\t\tint32_t step;\n"
			   "\t\tint32_t pass;\n"
			   "\t\tint32_t hit_count;\n"
			   "\t\tint32_t type;\n"
			   "\t\tchars cond;\n"

			  "\t\tuint32_t action_num;\n"
			  "\t\tchars actions[action_num];\n"

			  "\t\tuint32_t step_action_num;\n"
			  "\t\tchars step_actions[step_action_num];\n"

			  "\t\tchars at_string;\n"
			  "\t\tchars cond_string;\n"

			  "\t\tuint32_t cmd_num;\n"
			  "\t\tchars cmd_strings[cmd_num];\n"
			  "\t};\n"
			  "};\n", CTF_EVENT_ID_TP_DEF);

  vorn_assert (m_tcs.content_size == 0);
  vorn_assert (m_tcs.packet_start == 0);

  /* The definitions are the packet of tracepoint 0.  */
  m_frame_writer.start (0);
}

void
ctf_trace_file_writer::write_regblock_type (int size)
{
  ctf_save_write_metadata (&m_tcs, "\n");
  ctf_save_write_metadata (&m_tcs,
			   "event {\n\tname = \"register\";\n\tid = %u;\n"
			   "\tfields := struct { \n"
			   "\t\tascii contents[%d];\n"
			   "\t};\n"
			   "};\n",
			   CTF_EVENT_ID_REGISTER, size);
}

void
ctf_trace_file_writer::write_status (struct trace_status *ts)
{
  ctf_save_write_metadata (&m_tcs, "\n");
  ctf_save_write_metadata (&m_tcs,
			   "event {\n\tname = \"status\";\n\tid = %u;\n"
			   "\tfields := struct { \n"
			   "\t\tint32_t stop_reason;\n"
			   "\t\tint32_t stopping_tracepoint;\n"
			   "\t\tint32_t traceframe_count;\n"
			   "\t\tint32_t traceframes_created;\n"
			   "\t\tint32_t buffer_free;\n"
			   "\t\tint32_t buffer_size;\n"
			   "\t\tint32_t disconnected_tracing;\n"
			   "\t\tint32_t circular_buffer;\n"
			   "\t};\n"
			   "};\n",
			   CTF_EVENT_ID_STATUS);

  ctf_save_write_int32 (&m_tcs, CTF_EVENT_ID_STATUS);
  for (int32_t field : { (int32_t) ts->stop_reason, ts->stopping_tracepoint,
			 ts->traceframe_count, ts->traceframes_created,
			 ts->buffer_free, ts->buffer_size,
			 ts->disconnected_tracing, ts->circular_buffer })
    ctf_save_write_int32 (&m_tcs, field);
}

void
ctf_trace_file_writer::write_uploaded_tsv (struct uploaded_tsv *tsv)
{
  ctf_save_write_int32 (&m_tcs, CTF_EVENT_ID_TSV_DEF);
  ctf_save_align_write (&m_tcs, (ULONGEST) tsv->initial_value, 8, 8);
  ctf_save_write_int32 (&m_tcs, tsv->number);
  ctf_save_write_int32 (&m_tcs, tsv->builtin);
  ctf_save_write_string (&m_tcs, tsv->name.value_or ("").c_str ());
}

/* A count of texts and the texts.  */
static void
ctf_save_write_strings (struct trace_write_handler *handler,
			const std::vector<std::string> &texts)
{
  ctf_save_write_int32 (handler, texts.size ());
  for (const std::string &text : texts)
    ctf_save_write_string (handler, text.c_str ());
}

void
ctf_trace_file_writer::write_uploaded_tp (struct uploaded_tp *tp)
{
  ctf_save_write_int32 (&m_tcs, CTF_EVENT_ID_TP_DEF);
  ctf_save_align_write (&m_tcs, tp->addr, 8, 8);
  ctf_save_align_write (&m_tcs, tp->traceframe_usage, 8, 8);
  for (int32_t field : { tp->number, tp->enabled, tp->step, tp->pass,
			 tp->hit_count, (int32_t) tp->type })
    ctf_save_write_int32 (&m_tcs, field);
  ctf_save_write_string (&m_tcs, tp->cond.value_or ("").c_str ());
  ctf_save_write_strings (&m_tcs, tp->actions);
  ctf_save_write_strings (&m_tcs, tp->step_actions);
  ctf_save_write_string (&m_tcs, tp->at_string.value_or ("").c_str ());
  ctf_save_write_string (&m_tcs, tp->cond_string.value_or ("").c_str ());
  ctf_save_write_strings (&m_tcs, tp->cmd_strings);
}

std::unique_ptr<trace_file_writer>
ctf_trace_file_writer_new ()
{
  return std::make_unique<ctf_trace_file_writer> ();
}

/* The reader.  */

static const target_info ctf_target_info = {
  "ctf",
  N_("CTF file"),
  N_("(Use a CTF directory as a target.\n\
Specify the filename of the CTF directory.")
};

class ctf_target final : public tracefile_target
{
public:
  const target_info &info () const override
  {
    return ctf_target_info;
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

/* The directory being read, its events and the position of the first
   trace frame's packet (none when the trace has no frames).  */
static std::string trace_dirname;
static struct bt_context *ctx;
static struct bt_ctf_iter *ctf_iter;
static struct bt_iter_pos *start_pos;
static int ctf_regblock_size;
/* An event could not be read: the iterator gives no more until it is
   moved to a saved position.  */
static bool ctf_iter_failed;

static ctf_target ctf_ops;

static void
ctf_destroy ()
{
  if (start_pos != nullptr)
    bt_iter_free_pos (start_pos);
  start_pos = nullptr;
  if (ctf_iter != nullptr)
    bt_ctf_iter_destroy (ctf_iter);
  ctf_iter = nullptr;
  if (ctx != nullptr)
    bt_context_put (ctx);
  ctx = nullptr;
}

/* The event at the iterator; null at the end, and after an event that
   could not be read: the library then keeps the bad event's id, and
   reading it would index past its table of events.  */
static struct bt_ctf_event *
ctf_current_event ()
{
  if (ctf_iter_failed)
    return nullptr;
  return bt_ctf_iter_read_event (ctf_iter);
}

/* Move past the current event; whether there is one more.  */
static bool
ctf_next_event ()
{
  if (ctf_iter_failed)
    return false;
  if (bt_iter_next (bt_ctf_get_iter (ctf_iter)) < 0)
    ctf_iter_failed = true;
  return !ctf_iter_failed;
}

/* Move the iterator to POS, which was taken from it.  */
static void
ctf_set_position (const struct bt_iter_pos *pos)
{
  ctf_iter_failed = bt_iter_set_pos (bt_ctf_get_iter (ctf_iter), pos) != 0;
}

/* The iterator's position, put back when the scope ends: the readers
   that look ahead within a frame leave the frame where it was.  */
class ctf_position_restorer
{
public:
  ctf_position_restorer ()
    : m_pos (bt_iter_get_pos (bt_ctf_get_iter (ctf_iter)))
  {
    vorn_assert (m_pos != nullptr);
  }

  ~ctf_position_restorer ()
  {
    ctf_set_position (m_pos);
    bt_iter_free_pos (m_pos);
  }

  DISABLE_COPY_AND_ASSIGN (ctf_position_restorer);

private:
  struct bt_iter_pos *m_pos;
};

static uint32_t
ctf_event_id (const struct bt_ctf_event *event)
{
  const struct bt_definition *scope
    = bt_ctf_get_top_level_scope (event, BT_STREAM_EVENT_HEADER);
  return bt_ctf_get_uint64 (bt_ctf_get_field (event, scope, "id"));
}

/* The definition of the field NAME of EVENT; a file whose events lack
   a declared field is refused rather than read as zeros.  */
static const struct bt_definition *
ctf_field (const struct bt_ctf_event *event, const char *name)
{
  const struct bt_definition *scope
    = bt_ctf_get_top_level_scope (event, BT_EVENT_FIELDS);
  const struct bt_definition *def = bt_ctf_get_field (event, scope, name);
  if (def == nullptr)
    {
      const char *event_name = bt_ctf_event_name (event);
      error (_("Event \"%s\" of the CTF directory has no field \"%s\""),
	     event_name != nullptr ? event_name : "", name);
    }
  return def;
}

static uint64_t
ctf_uint (const struct bt_ctf_event *event, const char *name)
{
  return bt_ctf_get_uint64 (ctf_field (event, name));
}

static int64_t
ctf_int (const struct bt_ctf_event *event, const char *name)
{
  return bt_ctf_get_int64 (ctf_field (event, name));
}

/* The text of the string field NAME; absent when empty.  */
static vorn::optional<std::string>
ctf_text (const struct bt_ctf_event *event, const char *name)
{
  const char *text = bt_ctf_get_string (ctf_field (event, name));
  if (text == nullptr || *text == '\0')
    return {};
  return std::string (text);
}

/* The COUNT_NAME texts of the string array NAME.  */
static std::vector<std::string>
ctf_texts (const struct bt_ctf_event *event, const char *count_name,
	   const char *name)
{
  std::vector<std::string> texts;
  uint64_t count = ctf_uint (event, count_name);
  const struct bt_definition *array = ctf_field (event, name);
  /* The count is the file's: the array may hold fewer texts.  */
  for (uint64_t i = 0; i < count; i++)
    {
      const struct bt_definition *element
	= bt_ctf_get_index (event, array, i);
      if (element == nullptr)
	break;
      const char *text = bt_ctf_get_string (element);
      texts.emplace_back (text != nullptr ? text : "");
    }
  return texts;
}

static bool
ctf_event_is (const struct bt_ctf_event *event, const char *name)
{
  const char *event_name = bt_ctf_event_name (event);
  return event_name != nullptr && strcmp (event_name, name) == 0;
}

/* Call VISIT on each event from the iterator up to the next "frame"
   event, which is visited too when INCLUDING_FRAME; VISIT returns true
   to stop.  The position is kept.  */
static void
ctf_walk_frame (bool including_frame,
		vorn::function_view<bool (struct bt_ctf_event *)> visit)
{
  ctf_position_restorer restore;

  for (struct bt_ctf_event *event = ctf_current_event ();
       event != nullptr; event = ctf_current_event ())
    {
      bool frame = ctf_event_is (event, "frame");
      if (frame && !including_frame)
	break;
      if (visit (event) || frame)
	break;
      if (!ctf_next_event ())
	break;
    }
}

/* The size of the register block the metadata declares: the length of
   the only field, "contents", of the "register" event.  */
static int
ctf_find_regblock_size (struct bt_context *context, int handle_id)
{
  struct bt_ctf_event_decl *const *list;
  unsigned int count;

  if (bt_ctf_get_event_decl_list (handle_id, context, &list, &count) < 0)
    return 0;

  for (unsigned int i = 0; i < count; i++)
    {
      const char *name = bt_ctf_get_decl_event_name (list[i]);
      if (name == nullptr || strcmp (name, "register") != 0)
	continue;

      const struct bt_ctf_field_decl *const *fields;
      unsigned int nfields;
      if (bt_ctf_get_decl_fields (list[i], BT_EVENT_FIELDS, &fields,
				  &nfields) < 0
	  || nfields != 1
	  || strcmp (bt_ctf_get_decl_field_name (fields[0]), "contents") != 0)
	error (_("The register event of the CTF directory does not hold "
		 "exactly one field, \"contents\""));

      int len = bt_ctf_get_array_len
		  (bt_ctf_get_decl_from_field_decl (fields[0]));
      return std::max (len, 0);
    }

  return 0;
}

/* Read the definition packet: the status, the variables and the
   tracepoints, up to the first trace frame's packet.  */
static void
ctf_read_definitions (struct uploaded_tsv **tsvs, struct uploaded_tp **tps)
{
  struct bt_ctf_event *event = ctf_current_event ();
  if (event == nullptr || ctf_event_id (event) != CTF_EVENT_ID_FRAME)
    error (_("Wrong event id of the first event"));

  ctf_next_event ();
  event = ctf_current_event ();
  if (event == nullptr || ctf_event_id (event) != CTF_EVENT_ID_STATUS)
    error (_("Wrong event id of the second event"));

  struct trace_status *ts = current_trace_status ();
  ts->stop_reason = (enum trace_stop_reason) ctf_int (event, "stop_reason");
  ts->stopping_tracepoint = ctf_int (event, "stopping_tracepoint");
  ts->traceframe_count = ctf_int (event, "traceframe_count");
  ts->traceframes_created = ctf_int (event, "traceframes_created");
  ts->buffer_free = ctf_int (event, "buffer_free");
  ts->buffer_size = ctf_int (event, "buffer_size");
  ts->disconnected_tracing = ctf_int (event, "disconnected_tracing");
  ts->circular_buffer = ctf_int (event, "circular_buffer");
  ctf_next_event ();

  while ((event = ctf_current_event ()) != nullptr
	 && ctf_event_id (event) == CTF_EVENT_ID_TSV_DEF)
    {
      struct uploaded_tsv *utsv
	= get_uploaded_tsv (ctf_int (event, "number"), tsvs);
      utsv->builtin = ctf_int (event, "builtin");
      utsv->initial_value = ctf_int (event, "initial_value");
      utsv->name = ctf_text (event, "name");
      ctf_next_event ();
    }

  while ((event = ctf_current_event ()) != nullptr
	 && ctf_event_id (event) == CTF_EVENT_ID_TP_DEF)
    {
      struct uploaded_tp *utp = get_uploaded_tp (ctf_int (event, "number"),
						 ctf_uint (event, "addr"),
						 tps);
      utp->enabled = ctf_int (event, "enabled");
      utp->step = ctf_int (event, "step");
      utp->pass = ctf_int (event, "pass");
      utp->hit_count = ctf_int (event, "hit_count");
      /* The type comes from the file: only the kinds of tracepoint may
	 become breakpoints.  */
      int64_t type = ctf_int (event, "type");
      if (type != bp_tracepoint && type != bp_fast_tracepoint
	  && type != bp_static_tracepoint
	  && type != bp_static_marker_tracepoint)
	error (_("Tracepoint %d of the CTF directory has an unknown type %d"),
	       utp->number, (int) type);
      utp->type = (enum bptype) type;
      /* What the writer saved comes back whole, as from a tfile.  */
      utp->cond = ctf_text (event, "cond");
      utp->traceframe_usage = ctf_uint (event, "traceframe_usage");
      utp->cmd_strings = ctf_texts (event, "cmd_num", "cmd_strings");
      utp->actions = ctf_texts (event, "action_num", "actions");
      utp->step_actions = ctf_texts (event, "step_action_num",
				     "step_actions");
      utp->at_string = ctf_text (event, "at_string");
      utp->cond_string = ctf_text (event, "cond_string");
      ctf_next_event ();
    }

  if (event != nullptr)
    {
      if (ctf_event_id (event) != CTF_EVENT_ID_FRAME)
	error (_("Wrong event id of the first event of the second packet"));
      start_pos = bt_iter_get_pos (bt_ctf_get_iter (ctf_iter));
      vorn_assert (start_pos != nullptr);
    }
}

/* The counts of texts in the definition packet come from the file, and
   the trace library makes room for that many texts before it reads
   one: a damaged count would have it allocate gigabytes.  Walk the
   definition packet as the writer lays it out and refuse a count that
   exceeds the bytes left in the packet (each text takes one at least).
   Whatever else looks wrong is left to the reader's own checks.  */
static void
ctf_check_definition_counts (const char *dirname)
{
  std::string name = string_printf ("%s/%s", dirname, CTF_DATASTREAM_NAME);
  vorn_file_up file = vorn_fopen_cloexec (name.c_str (), "rb");
  if (file == nullptr)
    return;

  vorn_byte head[16];
  if (fread (head, sizeof head, 1, file.get ()) != 1)
    return;
  size_t content = extract_unsigned_integer (head + 4, 4,
					     BFD_ENDIAN_LITTLE) / 8;
  if (content < sizeof head || content > (1 << 24))
    return;
  std::vector<vorn_byte> packet (content);
  memcpy (packet.data (), head, sizeof head);
  content = sizeof head + fread (packet.data () + sizeof head, 1,
				 content - sizeof head, file.get ());

  size_t at = sizeof head;
  auto align = [&] (size_t n) { at = (at + n - 1) / n * n; };
  auto skip = [&] (size_t n) { at += n; return at <= content; };
  auto number = [&] (int size, ULONGEST *value)
    {
      align (size);
      if (at + size > content)
	return false;
      *value = extract_unsigned_integer (&packet[at], size,
					 BFD_ENDIAN_LITTLE);
      at += size;
      return true;
    };
  auto text = [&] ()
    {
      const void *nul = at < content ? memchr (&packet[at], 0, content - at)
				     : nullptr;
      if (nul == nullptr)
	return false;
      at = (const vorn_byte *) nul - packet.data () + 1;
      return true;
    };
  auto texts = [&] ()
    {
      ULONGEST count;
      if (!number (4, &count))
	return false;
      if (count > content - at)
	error (_("A tracepoint of the CTF directory counts %s texts where "
		 "its packet holds %s bytes"),
	       pulongest (count), pulongest (content - at));
      for (ULONGEST i = 0; i < count; i++)
	if (!text ())
	  return false;
      return true;
    };

  ULONGEST id, ignored;
  while (number (4, &id))
    {
      bool whole;
      if (id == CTF_EVENT_ID_FRAME)
	whole = true;
      else if (id == CTF_EVENT_ID_STATUS)
	whole = skip (8 * 4);
      else if (id == CTF_EVENT_ID_TSV_DEF)
	whole = number (8, &ignored) && skip (2 * 4) && text ();
      else if (id == CTF_EVENT_ID_TP_DEF)
	whole = (number (8, &ignored) && number (8, &ignored)
		 && skip (6 * 4) && text () && texts () && texts ()
		 && text () && text () && texts ());
      else
	break;
      if (!whole)
	break;
    }
}

static void
ctf_target_open (const char *dirname, int from_tty)
{
  if (dirname == nullptr)
    error (_("No CTF directory specified."));

  struct bt_context *context = bt_context_create ();
  if (context == nullptr)
    error (_("Unable to create bt_context"));

  int handle_id = bt_context_add_trace (context, dirname, "ctf", nullptr,
					nullptr, nullptr);
  if (handle_id < 0)
    {
      bt_context_put (context);
      error (_("Unable to use libbabeltrace on directory \"%s\""), dirname);
    }

  try
    {
      ctf_check_definition_counts (dirname);
    }
  catch (const vorn_exception &)
    {
      bt_context_put (context);
      throw;
    }

  struct bt_iter_pos begin_pos;
  begin_pos.type = BT_SEEK_BEGIN;
  struct bt_ctf_iter *iter = bt_ctf_iter_create (context, &begin_pos,
						 nullptr);
  if (iter == nullptr)
    {
      bt_context_put (context);
      error (_("Unable to create bt_iterator"));
    }

  int regblock_size;
  try
    {
      regblock_size = ctf_find_regblock_size (context, handle_id);

      /* This may close a CTF target open before, which destroys what
	 the reader holds; the new directory's objects are kept aside
	 until then.  */
      target_preopen (from_tty);
    }
  catch (const vorn_exception &)
    {
      bt_ctf_iter_destroy (iter);
      bt_context_put (context);
      throw;
    }

  ctf_destroy ();
  ctx = context;
  ctf_iter = iter;
  ctf_iter_failed = false;
  ctf_regblock_size = regblock_size;

  struct uploaded_tp *uploaded_tps = nullptr;
  struct uploaded_tsv *uploaded_tsvs = nullptr;
  try
    {
      ctf_read_definitions (&uploaded_tsvs, &uploaded_tps);
    }
  catch (const vorn_exception &)
    {
      free_uploaded_tps (&uploaded_tps);
      free_uploaded_tsvs (&uploaded_tsvs);
      ctf_destroy ();
      throw;
    }

  trace_dirname = dirname;
  /* The status comes from a file, which tstatus says.  */
  current_trace_status ()->filename = trace_dirname.c_str ();
  current_inferior ()->push_target (&ctf_ops);

  inferior_appeared (current_inferior (), 2);

  thread_info *thr = add_thread_silent (&ctf_ops, ptid_t (2, 0, 0));
  switch_to_thread (thr);

  merge_uploaded_trace_state_variables (&uploaded_tsvs);
  merge_uploaded_tracepoints (&uploaded_tps);

  post_create_inferior (from_tty);
}

void
ctf_target::close ()
{
  ctf_destroy ();
  trace_dirname.clear ();
  current_trace_status ()->filename = nullptr;

  switch_to_no_thread ();
  exit_inferior_silent (current_inferior ());

  trace_reset_local_state ();
}

void
ctf_target::files_info ()
{
  vorn_printf ("\t`%s'\n", trace_dirname.c_str ());
}

void
ctf_target::fetch_registers (struct regcache *regcache, int regno)
{
  if (ctf_regblock_size == 0)
    return;

  std::vector<vorn_byte> regs;
  ctf_walk_frame (false, [&] (struct bt_ctf_event *event)
    {
      if (!ctf_event_is (event, "register"))
	return false;
      const char *contents = bt_ctf_get_char_array (ctf_field (event,
							       "contents"));
      if (contents != nullptr)
	regs.assign (contents, contents + ctf_regblock_size);
      return true;
    });

  if (regs.empty ())
    tracefile_fetch_registers (regcache, regno);
  else
    tracefile_supply_regblock (regcache, regno, regs.data (),
			       ctf_regblock_size);
}

enum target_xfer_status
ctf_target::xfer_partial (enum target_object object,
			  const char *annex, vorn_byte *readbuf,
			  const vorn_byte *writebuf, ULONGEST offset,
			  ULONGEST len, ULONGEST *xfered_len)
{
  if (object != TARGET_OBJECT_MEMORY)
    return TARGET_XFER_E_IO;

  if (writebuf != nullptr)
    error (_("ctf_xfer_partial: trace file is read-only"));

  /* The lowest start of a block inside the requested range.  */
  ULONGEST low_addr_available = 0;
  bool found = false;

  if (get_traceframe_number () != -1)
    ctf_walk_frame (false, [&] (struct bt_ctf_event *event)
      {
	if (!ctf_event_is (event, "memory"))
	  return false;

	ULONGEST maddr = ctf_uint (event, "address");
	ULONGEST mlen = ctf_uint (event, "length");

	/* A block holding the start of the range gives what it has; the
	   rest is asked for again, maybe of another block.  */
	if (maddr <= offset && offset < maddr + mlen)
	  {
	    const struct bt_definition *contents
	      = ctf_field (event, "contents");
	    ULONGEST amt = std::min (maddr + mlen - offset, len);
	    for (ULONGEST i = 0; i < amt; i++)
	      {
		const struct bt_definition *byte
		  = bt_ctf_get_index (event, contents, offset - maddr + i);
		if (byte == nullptr)
		  error (_("Memory event of the CTF directory is shorter "
			   "than its length"));
		readbuf[i] = bt_ctf_get_uint64 (byte);
	      }
	    *xfered_len = amt;
	    found = true;
	    return true;
	  }

	if (offset < maddr && maddr < offset + len)
	  if (low_addr_available == 0 || low_addr_available > maddr)
	    low_addr_available = maddr;
	return false;
      });

  if (found)
    return TARGET_XFER_OK;

  return tracefile_xfer_memory_outside_blocks (readbuf, offset, len,
					       low_addr_available,
					       xfered_len);
}

bool
ctf_target::get_trace_state_variable_value (int tsvnum, LONGEST *val)
{
  bool found = false;

  /* A frame may hold several values of a variable: the last wins.  */
  ctf_walk_frame (false, [&] (struct bt_ctf_event *event)
    {
      if (ctf_event_is (event, "tsv")
	  && (int) ctf_uint (event, "num") == tsvnum)
	{
	  *val = (LONGEST) ctf_uint (event, "val");
	  found = true;
	}
      return false;
    });

  return found;
}

/* The address of the tracepoint whose number on the target is TPNUM,
   at its first location; 0 when there is none.  */
static CORE_ADDR
ctf_get_traceframe_address (int tpnum)
{
  tracepoint *tp = get_tracepoint_by_number_on_target (tpnum);
  if (tp != nullptr && tp->loc != nullptr)
    return tp->loc->address;
  return 0;
}

int
ctf_target::trace_find (enum trace_find_type type, int num,
			CORE_ADDR addr1, CORE_ADDR addr2, int *tpp)
{
  if (tpp != nullptr)
    *tpp = -1;
  if (num == -1 || start_pos == nullptr)
    return -1;

  ctf_set_position (start_pos);

  for (int tfnum = 0;; )
    {
      struct bt_ctf_event *event = ctf_current_event ();
      if (event == nullptr || bt_ctf_event_name (event) == nullptr)
	return -1;

      if (ctf_event_is (event, "frame"))
	{
	  const struct bt_definition *scope
	    = bt_ctf_get_top_level_scope (event, BT_STREAM_PACKET_CONTEXT);
	  int tpnum = bt_ctf_get_uint64 (bt_ctf_get_field (event, scope,
							   "tpnum"));
	  bool found = false;
	  CORE_ADDR tfaddr;

	  switch (type)
	    {
	    case tfind_number:
	      found = tfnum == num;
	      break;
	    case tfind_pc:
	      found = ctf_get_traceframe_address (tpnum) == addr1;
	      break;
	    case tfind_tp:
	      found = tpnum == num;
	      break;
	    case tfind_range:
	      tfaddr = ctf_get_traceframe_address (tpnum);
	      found = addr1 <= tfaddr && tfaddr <= addr2;
	      break;
	    case tfind_outside:
	      tfaddr = ctf_get_traceframe_address (tpnum);
	      found = !(addr1 <= tfaddr && tfaddr <= addr2);
	      break;
	    default:
	      internal_error (_("unknown tfind type"));
	    }

	  /* Frames up to the current one are not searched again, except
	     by number.  */
	  if (found && type != tfind_number
	      && tfnum <= get_traceframe_number ())
	    found = false;

	  if (found)
	    {
	      if (tpp != nullptr)
		*tpp = tpnum;
	      /* The frame's blocks follow its "frame" event.  */
	      ctf_next_event ();
	      return tfnum;
	    }
	  tfnum++;
	}

      if (!ctf_next_event ())
	return -1;
    }
}

traceframe_info_up
ctf_target::traceframe_info ()
{
  traceframe_info_up info (new struct traceframe_info);

  ctf_walk_frame (true, [&] (struct bt_ctf_event *event)
    {
      const char *name = bt_ctf_event_name (event);

      if (name == nullptr)
	return false;
      if (strcmp (name, "memory") == 0)
	info->memory.emplace_back (ctf_uint (event, "address"),
				   ctf_uint (event, "length"));
      else if (strcmp (name, "tsv") == 0)
	info->tvars.push_back ((int) ctf_uint (event, "num"));
      else if (strcmp (name, "register") != 0 && strcmp (name, "frame") != 0)
	warning (_("Unhandled trace block type (%s) "
		   "while building trace frame info."),
		 name);
      return false;
    });

  return info;
}

void _initialize_ctf ();
void
_initialize_ctf ()
{
  add_target (ctf_target_info, ctf_target_open, filename_completer);
}
