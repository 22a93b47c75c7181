// Line-buffered record streams: text is held until a newline or a flush
// and then written as one record, so partial lines never split a record.

#include "vorn/defs.h"
#include "vorn/mi/mi-console.h"

// Turns text into prefixed, optionally quoted records on a raw stream. Ordinary writes gather in
// m_buffer and leave through flush, while write_async_safe bypasses the buffer and emits a record
// at once. After set_raw, later records go to the new stream, including text still buffered.
mi_console_file::mi_console_file (ui_file *raw, const char *prefix,
				  char quote)
  : m_raw (raw),
    m_prefix (prefix),
    m_quote (quote)
{
}

void
mi_console_file::write (const char *buf, long length_buf)
{
  size_t prev_size = m_buffer.size ();
  m_buffer.write (buf, length_buf);
  // Only the new bytes are searched, since a newline seen earlier has already caused a flush. The
  // whole buffer goes out: "ab" and then "c\nd" make one record from "abc\nd".
  if (memchr (m_buffer.data () + prev_size, '\n',
	      m_buffer.size () - prev_size) != nullptr)
    this->flush ();
}

void
mi_console_file::write_async_safe (const char *buf, long length_buf)
{
  m_raw->write_async_safe (m_prefix, strlen (m_prefix));
  if (m_quote)
    {
      m_raw->write_async_safe (&m_quote, 1);
      m_raw->putstrn (buf, length_buf, m_quote, true);
      m_raw->write_async_safe (&m_quote, 1);
    }
  else
    m_raw->putstrn (buf, length_buf, 0, true);

  char nl = '\n';
  m_raw->write_async_safe (&nl, 1);
}

void
mi_console_file::flush ()
{
  const std::string &str = m_buffer.string ();

  if (!str.empty ())
    {
      size_t length_buf = str.size ();
      const char *buf = str.data ();

      m_raw->puts (m_prefix);
      if (m_quote)
	{
	  m_raw->putc (m_quote);
	  m_raw->putstrn (buf, length_buf, m_quote);
	  m_raw->putc (m_quote);
	}
      else
	m_raw->putstrn (buf, length_buf, 0);
      m_raw->putc ('\n');
      m_raw->flush ();
    }

  m_buffer.clear ();
}

void
mi_console_file::set_raw (ui_file *raw)
{
  m_raw = raw;
}
